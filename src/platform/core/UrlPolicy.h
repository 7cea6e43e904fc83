#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The one rule for every address the app, its tools and the back end accept: parsed with
// libcurl's URL parser, never by hand, and taken only in its plain form (no user-info, no
// backslash, no percent escape or numeric shorthand in the host). The app may use HTTPS
// anywhere and plain HTTP only to a loopback host (127.0.0.0/8, ::1, localhost); the back end
// redirects only to plain HTTP on a loopback host.
class UrlPolicy {
public:
    // The reason the app may not connect to the address, or nullopt when it may.
    static std::optional<std::string> refusal(std::string_view url);
    // The reason the address is not a plain-HTTP loopback address without a fragment, or nullopt.
    static std::optional<std::string> loopback_refusal(std::string_view url);
    static bool is_loopback_host(std::string_view host);
    // The host of an address the rule accepts as written, lower-case, without brackets or port;
    // empty otherwise.
    static std::string host_of(std::string_view url);
    // "scheme://host[:port]" of an address the rule accepts as written, as a page's policy names
    // it (an IPv6 host in brackets); empty otherwise.
    static std::string origin_of(std::string_view url);
};

}
