#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The one rule for every address the app or its tools connect to: HTTPS anywhere, plain HTTP
// only to a loopback host (127.0.0.0/8, ::1, localhost).
class UrlPolicy {
public:
    // The reason the address is refused, or nullopt when it may be used.
    static std::optional<std::string> refusal(std::string_view url);
    static bool is_loopback_host(std::string_view host);
    // The host part of an http(s) address, without brackets or port; empty when there is none.
    static std::string host_of(std::string_view url);
};

}
