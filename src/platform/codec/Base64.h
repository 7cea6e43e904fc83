#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// RFC 4648 standard alphabet, "=" padding, no line breaks.
class Base64 {
public:
    static std::string encode(std::span<std::uint8_t const> bytes);
    static std::string encode(std::string_view text);
    // nullopt for any character outside the alphabet, bad padding or a bad length.
    static std::optional<std::vector<std::uint8_t>> decode(std::string_view text);
};

}
