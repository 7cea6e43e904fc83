/*
 * Converts between UTF-8 and UTF-32 and reports no errors: malformed bytes and invalid code points
 * become REPLACEMENT. Decoding and counting both step through the text with next(), so they agree
 * on the number of code points even for malformed input.
 */
#include "platform/text/Utf8.h"

namespace vx {

namespace {

// Reads one code point at `pos` and moves `pos` past it; a malformed sequence yields
// REPLACEMENT and consumes one byte.
char32_t next(std::string_view text, std::size_t& pos)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // The lead byte's high bits give the number of continuation bytes: C3 A9 has one, and (0x03 <<
    // 6) | 0x29 is U+00E9.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return Utf8::REPLACEMENT;
    }
    // The last byte needed must lie inside the text. A cut-off E2 82 thus gives two replacements,
    // one for each byte.
    if (pos + static_cast<std::size_t>(extra) >= text.size()) {
        ++pos;
        return Utf8::REPLACEMENT;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char c = byte(pos + static_cast<std::size_t>(i));
        if ((c & 0xC0) != 0x80) {
            // Only the lead is consumed, so the byte that broke the sequence is read again as a
            // possible start.
            ++pos;
            return Utf8::REPLACEMENT;
        }
        value = (value << 6) | (c & 0x3F);
    }
    // `minimum` rejects overlong forms: C0 80 decodes to 0, which is below 0x80. Surrogates and
    // values past U+10FFFF fail here too.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return Utf8::REPLACEMENT;
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return value;
}

}

std::u32string Utf8::decode(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size())
        out.push_back(next(text, pos));
    return out;
}

std::string Utf8::encode(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Has to come before the branches below, which choose the number of bytes from `c`.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = REPLACEMENT;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

int Utf8::length(std::string_view text)
{
    int count = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        next(text, pos);
        ++count;
    }
    return count;
}

}
