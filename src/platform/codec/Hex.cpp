/*
 * Converts bytes to hexadecimal text and single digits back to numbers, high half first: 0xAF is
 * written as "af".
 */
#include "platform/codec/Hex.h"

namespace vx {

std::string Hex::encode(std::span<std::uint8_t const> bytes)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (auto byte : bytes) {
        out += DIGITS[byte >> 4];
        out += DIGITS[byte & 15];
    }
    return out;
}

int Hex::digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // 'c' gives 2 + 10 = 12.
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}
