/*
 * Turns the command line into a ServerOptions, or throws OptionsError with a text for the
 * operator. Arguments are read as name and value pairs; the listen address and the proxy addresses
 * are checked as they are met, the required folders and the database URL once the whole line has
 * been read.
 */
#include "server/ServerOptions.h"

#include "server/FormBody.h"
#include "server/PostgresStorage.h"

#include "platform/core/UrlPolicy.h"

#include <arpa/inet.h>

namespace vx {

static void parse_listen(std::string const& text, ServerOptions& options)
{
    // The last colon parts host from port, so "[::1]:8080" gives "[::1]" and 8080, and the
    // brackets then come off.
    auto colon = text.rfind(':');
    if (colon == std::string::npos)
        throw OptionsError("--listen: expected HOST:PORT, got \"" + text + "\"");
    auto host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    auto port = FormBody::parse_integer(text.substr(colon + 1));
    if (!port || *port < 0 || *port > 65535)
        throw OptionsError("--listen: port must be 0 to 65535, got \"" + text.substr(colon + 1) + "\"");
    if (!UrlPolicy::is_loopback_host(host))
        throw OptionsError("--listen: host must be a loopback address, got \"" + host + "\"");
    options.host = host;
    options.port = static_cast<int>(*port);
}

// In the form the connection's address is written in, so that the two compare as texts.
static std::string ip_address(std::string const& text)
{
    // Large enough for either family: an IPv4 address fills 4 of its 16 bytes.
    in6_addr address {};
    char plain[INET6_ADDRSTRLEN] = {};
    int family = text.find(':') == std::string::npos ? AF_INET : AF_INET6;
    // Reading and writing back gives one spelling: "0:0:0:0:0:0:0:1" becomes "::1".
    if (inet_pton(family, text.c_str(), &address) != 1 || !inet_ntop(family, &address, plain, sizeof plain))
        throw OptionsError("--trusted-proxy: expected an IP address, got \"" + text + "\"");
    return plain;
}

ServerOptions ServerOptions::parse(std::vector<std::string> const& arguments)
{
    ServerOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        auto const& name = arguments[i];
        if (i + 1 >= arguments.size())
            throw OptionsError(name + ": a value is needed\n" + USAGE);
        // The extra step consumes the value, so it is never taken for an option name. A repeated
        // option overwrites the earlier value, while a repeated --trusted-proxy adds to the set.
        auto const& value = arguments[++i];
        if (name == "--content")
            options.content = value;
        else if (name == "--data")
            options.data = value;
        else if (name == "--seed")
            options.seed = value;
        else if (name == "--listen")
            parse_listen(value, options);
        else if (name == "--database")
            options.database = value;
        else if (name == "--session-key")
            options.session_key = value;
        else if (name == "--store-key")
            options.store_key = value;
        else if (name == "--trusted-proxy")
            options.trusted_proxies.insert(ip_address(value));
        else
            throw OptionsError("unknown option " + name + "\n" + USAGE);
    }
    // Tested after the loop since options come in any order; an empty value counts as missing.
    if (options.content.empty() || options.data.empty())
        throw OptionsError(std::string("--content and --data are required\n") + USAGE);
    // The value is not repeated: it may hold a password.
    if (!options.database.empty() && !PostgresStorage::is_postgres_url(options.database))
        throw OptionsError("--database: expected a postgresql:// URL\n" + std::string(USAGE));
    return options;
}

}
