/*
 * Builds the named text styles by passing a fixed weight, alignment and wrapping to one helper,
 * with the size from the caller and the colour from the caller or the role. The two styles with an
 * effect add it to the finished value, scaled to the size.
 */
#include "app/util/TextStyles.h"

namespace {

vx::TextStyle style(float size, bool bold, std::uint32_t colour, vx::TextAlign align, bool wrap = false)
{
    vx::TextStyle style;
    style.size = size;
    style.bold = bold;
    style.color = colour;
    style.align = align;
    style.wrap = wrap;
    return style;
}

}

vx::TextStyle TextStyles::heading(float size, std::uint32_t colour)
{
    return style(size, true, colour, vx::TextAlign::Center);
}

vx::TextStyle TextStyles::label(float size, std::uint32_t colour)
{
    return style(size, true, colour, vx::TextAlign::Left);
}

vx::TextStyle TextStyles::body(float size, std::uint32_t colour)
{
    return style(size, false, colour, vx::TextAlign::Left);
}

vx::TextStyle TextStyles::message(float size)
{
    return style(size, true, 0x000000, vx::TextAlign::Center, true);
}

vx::TextStyle TextStyles::greeting(float size)
{
    return style(size, true, DARK, vx::TextAlign::Left, true);
}

vx::TextStyle TextStyles::hint(float size)
{
    return style(size, false, DARK, vx::TextAlign::Left, true);
}

vx::TextStyle TextStyles::caption(float size, std::uint32_t colour)
{
    return style(size, false, colour, vx::TextAlign::Center);
}

vx::TextStyle TextStyles::frame_hint(float size)
{
    auto hint = style(size, true, WHITE, vx::TextAlign::Center, true);
    // The rim grows with the letters: at size 50 it is 6 wide.
    hint.effect = vx::TextEffect { vx::TextEffect::Kind::Outline, 0x222222, size * 0.12f };
    return hint;
}

vx::TextStyle TextStyles::price(float size, std::uint32_t colour)
{
    // Starting from label() keeps the bold, left-aligned, unwrapped form; at size 50 the glow
    // measures 9.
    auto price = label(size, colour);
    price.effect = vx::TextEffect { vx::TextEffect::Kind::Glow, WHITE, size * 0.18f };
    return price;
}
