#pragma once

#include "platform/text/TextStyle.h"

#include <cstdint>

// The app's named text styles. Sizes follow each screen's layout, so every style takes one; the
// colour is the role's own unless the screen's ground asks for another.
class TextStyles {
public:
    static constexpr std::uint32_t WHITE = 0xFFFFFF;
    // Dark text on the light button and cover pictures.
    static constexpr std::uint32_t DARK = 0x5A4A66;

    // Bold, centred in its box: title bars, bands, the busy line, the loading status.
    static vx::TextStyle heading(float size, std::uint32_t colour = WHITE);
    // Bold, at the left of its box: button labels (the button places them), the coin balance.
    static vx::TextStyle label(float size, std::uint32_t colour = WHITE);
    // Plain, at the left: names in lists, typed text, entries, notes.
    static vx::TextStyle body(float size, std::uint32_t colour);
    // Bold, centred, wrapped: the message dialog's text.
    static vx::TextStyle message(float size);
    // Bold, wrapped, at the left: the welcome cover's greeting, the first avatar's title.
    static vx::TextStyle greeting(float size);
    // Plain, wrapped, at the left: a hint beside a title.
    static vx::TextStyle hint(float size);
    // Plain, centred: the emoji frame's caption.
    static vx::TextStyle caption(float size, std::uint32_t colour);
    // Bold, centred, wrapped, white on a dark rim, readable on any picture: hints over the frame.
    static vx::TextStyle frame_hint(float size);
    // Bold with a white glow, which keeps a dark price readable on the dark badge.
    static vx::TextStyle price(float size, std::uint32_t colour);
};
