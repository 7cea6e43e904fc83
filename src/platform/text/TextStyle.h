#pragma once

#include <cstdint>

namespace vx {

enum class TextAlign { Left, Center, Right };

// A soft halo (Glow) or a hard rim (Outline) drawn under the letters, `radius` stage units wide.
struct TextEffect {
    enum class Kind { None, Glow, Outline };
    Kind kind { Kind::None };
    std::uint32_t color { 0xFFFFFF };
    float radius { 0 };

    bool operator==(TextEffect const&) const = default;
};

// How a text is set: size in stage units (the em of the font), weight, colour 0xRRGGBB,
// alignment inside the box, and word wrap to the box width.
struct TextStyle {
    float size { 16 };
    bool bold { false };
    std::uint32_t color { 0x000000 };
    TextAlign align { TextAlign::Left };
    bool wrap { false };
    TextEffect effect;

    bool operator==(TextStyle const&) const = default;
};

}
