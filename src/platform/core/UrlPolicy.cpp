/*
 * Decides which addresses may be used by splitting them in one place, parse(), and judging the
 * parts. parse() first refuses certain characters and forms itself, then hands the text to libcurl
 * and compares the host it returns with the one written. The public methods that take an address
 * start from that result: host_of() and origin_of() turn a refused address into an empty string,
 * refusal() and loopback_refusal() into a message. Schemes other than http and https can pass
 * parse(), so host_of() and origin_of() answer for them too.
 */
#include "platform/core/UrlPolicy.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace vx {

namespace {

struct Address {
    std::string scheme;
    std::string host;
    // As written, empty when the address names none.
    std::string port;
    bool has_fragment { false };
};

// What the parser found, or why the address is refused.
struct Parsed {
    std::optional<Address> address;
    std::string problem;
};

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(
        out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

using CurlUrl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// Nullopt covers both a part the address lacks and a failed read. libcurl allocates the text, so
// it is copied and then released with curl_free().
std::optional<std::string> part(CURLU* url, CURLUPart which)
{
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK)
        return std::nullopt;
    std::string out(text);
    curl_free(text);
    return out;
}

// The host as written: between "://" and the port, path, query or fragment.
std::string_view written_host(std::string_view url)
{
    auto authority = url.substr(url.find("://") + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (authority.starts_with('['))
        return authority.substr(0, authority.find(']') + 1);
    return authority.substr(0, authority.find(':'));
}

bool has_unsafe_character(std::string_view url)
{
    // The control bytes include NUL, so the c_str() that parse() later hands to libcurl ends where
    // the address does.
    return std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c >= 0x7f || c == '\\'; });
}

Parsed parse(std::string_view url)
{
    auto scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos || scheme_end == 0)
        return { std::nullopt, "not an address of the form scheme://host/" };
    if (has_unsafe_character(url))
        return { std::nullopt, "a space, control character, backslash or non-ASCII byte" };
    auto authority = url.substr(scheme_end + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos)
        return { std::nullopt, "user information before the host" };
    if (authority.find('%') != std::string_view::npos)
        return { std::nullopt, "a percent escape in the host" };

    CurlUrl handle(curl_url(), &curl_url_cleanup);
    if (!handle)
        return { std::nullopt, "out of memory" };
    std::string text(url);
    // The flag lets schemes that libcurl does not support through the parser, so that refusal()
    // can name the scheme as the reason.
    if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return { std::nullopt, "not a valid address" };
    auto host = part(handle.get(), CURLUPART_HOST);
    auto scheme = part(handle.get(), CURLUPART_SCHEME);
    if (!host || host->empty() || !scheme)
        return { std::nullopt, "no host" };
    // The parser reads shorthand such as 2130706433 or 0x7f.1 as 127.0.0.1; a browser may read it
    // otherwise, so only the host written the way the parser gives it back is taken.
    if (lower(*host) != lower(written_host(url)))
        return { std::nullopt, "the host is not written in its plain form" };
    Address address { lower(*scheme), lower(*host), part(handle.get(), CURLUPART_PORT).value_or(""),
        part(handle.get(), CURLUPART_FRAGMENT).has_value() };
    if (address.host.starts_with('['))
        address.host = address.host.substr(1, address.host.size() - 2);
    return { address, {} };
}

}

bool UrlPolicy::is_loopback_host(std::string_view host)
{
    if (host == "localhost")
        return true;
    std::string text(host);
    // inet_pton takes only the dotted-quad and standard IPv6 forms, never a numeric shorthand.
    in_addr v4 {};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6 {};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

std::string UrlPolicy::host_of(std::string_view url)
{
    auto parsed = parse(url);
    return parsed.address ? parsed.address->host : std::string();
}

std::string UrlPolicy::origin_of(std::string_view url)
{
    auto parsed = parse(url);
    if (!parsed.address)
        return {};
    auto const& address = *parsed.address;
    // parse() took the brackets off, and only an IPv6 host holds a colon here, so "::1" becomes
    // "[::1]" again before a port is added.
    auto host = address.host.find(':') == std::string::npos ? address.host : "[" + address.host + "]";
    return address.scheme + "://" + host + (address.port.empty() ? "" : ":" + address.port);
}

std::optional<std::string> UrlPolicy::refusal(std::string_view url)
{
    auto parsed = parse(url);
    if (!parsed.address)
        return "not an http(s) address we take (" + parsed.problem + "): " + std::string(url);
    auto const& address = *parsed.address;
    if (address.scheme == "https")
        return std::nullopt;
    if (address.scheme != "http")
        return "unsupported scheme in " + std::string(url);
    if (!is_loopback_host(address.host))
        return "plain HTTP is only allowed to loopback addresses: " + std::string(url);
    return std::nullopt;
}

std::optional<std::string> UrlPolicy::loopback_refusal(std::string_view url)
{
    auto parsed = parse(url);
    if (!parsed.address)
        return "not an http(s) address we take (" + parsed.problem + "): " + std::string(url);
    auto const& address = *parsed.address;
    // Unlike in refusal(), https is turned down here even on a loopback host.
    if (address.scheme != "http" || !is_loopback_host(address.host))
        return "not a plain http address on a loopback host: " + std::string(url);
    if (address.has_fragment)
        return "a fragment in " + std::string(url);
    return std::nullopt;
}

}
