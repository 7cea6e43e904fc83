/*
 * Reads, writes and shades palette colours. Both shades go through mixed(), which moves the three
 * channels towards one target, 0 or 255.
 */
#include "tools/contentgen/Colour.h"

#include "tools/contentgen/ContentError.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vx {

Colour Colour::parse(std::string_view text, std::string const& where)
{
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // The length is tested first, so the digit loop and the byte reads stay inside the text.
    bool ok = text.size() == 7 && text[0] == '#';
    for (std::size_t i = 1; ok && i < 7; ++i)
        ok = digit(text[i]) >= 0;
    if (!ok)
        throw ContentError(where + ": \"" + std::string(text) + "\" is not a colour of the form #RRGGBB");
    auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(digit(text[at]) * 16 + digit(text[at + 1])); };
    return { byte(1), byte(3), byte(5) };
}

// Digits come out in lower case whatever the source used: "#FFAA00" turns into "#ffaa00".
std::string Colour::hex() const
{
    // Room for "#", six digits and the closing null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", m_r, m_g, m_b);
    return text;
}

Colour Colour::mixed(double target, double amount) const
{
    auto channel = [&](std::uint8_t value) {
        // 200 with target 0 and amount 0.25 gives 200 - 50 = 150. Amounts outside 0 to 1 act like
        // the nearer end.
        double mixed_value = value + (target - value) * std::clamp(amount, 0.0, 1.0);
        return static_cast<std::uint8_t>(std::lround(std::clamp(mixed_value, 0.0, 255.0)));
    };
    return { channel(m_r), channel(m_g), channel(m_b) };
}

Colour Colour::darker(double amount) const
{
    return mixed(0, amount);
}

Colour Colour::lighter(double amount) const
{
    return mixed(255, amount);
}

}
