/*
 * Converts bytes to Base64 and back, three bytes to four characters at a time, through a 24-bit
 * group. Decoding is strict: it gives a result only for text that `encode` could have produced,
 * and empty text gives an empty vector.
 */
#include "platform/codec/Base64.h"

#include <array>

namespace vx {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t INVALID = -1;

// Inverts ALPHABET at compile time. "=" stays INVALID, so padding anywhere but at the end is
// refused by the ordinary digit check.
constexpr std::array<std::int8_t, 256> make_values()
{
    std::array<std::int8_t, 256> values {};
    values.fill(INVALID);
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::int8_t>(i);
    return values;
}

constexpr auto VALUES = make_values();

}

std::string Base64::encode(std::span<std::uint8_t const> bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += ALPHABET[group >> 18];
        out += ALPHABET[group >> 12 & 63];
        out += ALPHABET[group >> 6 & 63];
        out += ALPHABET[group & 63];
    }
    auto rest = bytes.size() - i;
    if (rest == 0)
        return out;
    // One or two bytes are left, with the missing ones as zero bits. The single byte 0x41 gives
    // group 0x410000 and so "QQ==".
    std::uint32_t group = bytes[i] << 16;
    if (rest == 2)
        group |= bytes[i + 1] << 8;
    out += ALPHABET[group >> 18];
    out += ALPHABET[group >> 12 & 63];
    out += rest == 2 ? ALPHABET[group >> 6 & 63] : '=';
    out += '=';
    return out;
}

std::string Base64::encode(std::string_view text)
{
    return encode(std::span(reinterpret_cast<std::uint8_t const*>(text.data()), text.size()));
}

std::optional<std::vector<std::uint8_t>> Base64::decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // The length is a non-zero multiple of 4 here, so looking at the second-last character is
    // within bounds.
    if (!text.empty() && text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        std::size_t digits = last ? 4 - padding : 4;
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            // Padding places count as zero digits to keep the group at 24 bits. For "QR==" the
            // group is 0x411000, whose leftover bit 0x1000 makes the check below refuse it.
            std::int8_t value = j < digits ? VALUES[static_cast<unsigned char>(text[i + j])] : 0;
            if (value == INVALID)
                return std::nullopt;
            group = group << 6 | static_cast<std::uint32_t>(value);
        }
        // Bits under the padding must be zero, so every byte string has one spelling.
        if ((padding == 1 && last && (group & 0xFF)) || (padding == 2 && last && (group & 0xFFFF)))
            return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        if (digits > 2)
            out.push_back(static_cast<std::uint8_t>(group >> 8));
        if (digits > 3)
            out.push_back(static_cast<std::uint8_t>(group));
    }
    return out;
}

}
