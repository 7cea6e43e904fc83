#include "platform/core/UrlPolicy.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace vx {

static std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(
        out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

static std::string_view scheme_of(std::string_view url)
{
    auto colon = url.find("://");
    return colon == std::string_view::npos ? std::string_view() : url.substr(0, colon);
}

std::string UrlPolicy::host_of(std::string_view url)
{
    auto start = url.find("://");
    if (start == std::string_view::npos)
        return {};
    auto rest = url.substr(start + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string_view::npos)
        rest = rest.substr(at + 1);
    if (rest.starts_with('[')) {
        auto close = rest.find(']');
        return close == std::string_view::npos ? std::string() : lower(rest.substr(1, close - 1));
    }
    return lower(rest.substr(0, rest.find(':')));
}

bool UrlPolicy::is_loopback_host(std::string_view host)
{
    if (host == "localhost")
        return true;
    std::string text(host);
    in_addr v4 {};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6 {};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

std::optional<std::string> UrlPolicy::refusal(std::string_view url)
{
    auto scheme = lower(scheme_of(url));
    auto host = host_of(url);
    if (host.empty())
        return "not an http(s) address with a host: " + std::string(url);
    if (scheme == "https")
        return std::nullopt;
    if (scheme == "http") {
        if (is_loopback_host(host))
            return std::nullopt;
        return "plain HTTP is only allowed to loopback addresses: " + std::string(url);
    }
    return "unsupported scheme in " + std::string(url);
}

}
