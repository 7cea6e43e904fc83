/*
 * Turns the command-line arguments into options by reading them as name and value pairs, then
 * checks the set as a whole. A failure leaves as an OptionsError, so a caller never receives
 * half-filled options.
 */
#include "server/ServerOptions.h"

#include "server/FormBody.h"
#include "server/PostgresStorage.h"

#include "platform/core/UrlPolicy.h"

namespace vx {

static void parse_listen(std::string const& text, ServerOptions& options)
{
    // The last colon is the split, since an IPv6 host holds colons of its own: "[::1]:8080" gives
    // "[::1]" and "8080", and the brackets come off before the loopback check.
    auto colon = text.rfind(':');
    if (colon == std::string::npos)
        throw OptionsError("--listen: expected HOST:PORT, got \"" + text + "\"");
    auto host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    auto port = FormBody::parse_integer(text.substr(colon + 1));
    // The range is checked on the wide integer, before the cast to int below. Port 0 passes.
    if (!port || *port < 0 || *port > 65535)
        throw OptionsError("--listen: port must be 0 to 65535, got \"" + text.substr(colon + 1) + "\"");
    if (!UrlPolicy::is_loopback_host(host))
        throw OptionsError("--listen: host must be a loopback address, got \"" + host + "\"");
    options.host = host;
    options.port = static_cast<int>(*port);
}

ServerOptions ServerOptions::parse(std::vector<std::string> const& arguments)
{
    ServerOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        auto const& name = arguments[i];
        if (i + 1 >= arguments.size())
            throw OptionsError(name + ": a value is needed\n" + USAGE);
        // Moves i onto the value, so the loop's own step lands on the next name. A repeated option
        // overwrites the earlier value.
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
        else
            throw OptionsError("unknown option " + name + "\n" + USAGE);
    }
    // Checked after the loop, so the options may come in any order.
    if (options.content.empty() || options.data.empty())
        throw OptionsError(std::string("--content and --data are required\n") + USAGE);
    // The value is not repeated: it may hold a password.
    if (!options.database.empty() && !PostgresStorage::is_postgres_url(options.database))
        throw OptionsError("--database: expected a postgresql:// URL\n" + std::string(USAGE));
    return options;
}

}
