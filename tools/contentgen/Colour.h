#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// An sRGB colour of the content palette, with the shades the art derives from a base colour.
class Colour {
public:
    // "#RRGGBB"; throws ContentError naming `where` for anything else.
    static Colour parse(std::string_view text, std::string const& where);

    std::string hex() const;
    // Towards black by `amount` (0 to 1).
    Colour darker(double amount) const;
    // Towards white by `amount` (0 to 1).
    Colour lighter(double amount) const;
    std::uint32_t rgb() const { return std::uint32_t { m_r } << 16 | std::uint32_t { m_g } << 8 | m_b; }

private:
    Colour(std::uint8_t r, std::uint8_t g, std::uint8_t b)
        : m_r(r)
        , m_g(g)
        , m_b(b)
    {
    }
    Colour mixed(double target, double amount) const;

    std::uint8_t m_r;
    std::uint8_t m_g;
    std::uint8_t m_b;
};

}
