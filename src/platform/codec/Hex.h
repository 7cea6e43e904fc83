#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vx {

class Hex {
public:
    // Two lower-case hexadecimal digits a byte.
    static std::string encode(std::span<std::uint8_t const> bytes);
    // 0 to 15 for a hexadecimal digit of either case, -1 for anything else.
    static int digit_value(char c);
};

}
