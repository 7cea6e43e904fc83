#pragma once

#include "platform/codec/Bitmap.h"

namespace vx {

// The square a sticker is drawn into: what of a picture is drawn, how it fits the square, and
// the outline messengers recommend for dark chat themes.
class StickerCanvas {
public:
    struct Area {
        int x { 0 };
        int y { 0 };
        int width { 0 };
        int height { 0 };
        bool empty() const { return width <= 0 || height <= 0; }
        // The smallest area holding both.
        Area joined(Area const& other) const;
    };
    // Scale and offset that put an area into the square.
    struct Placement {
        double scale { 1 };
        double x { 0 };
        double y { 0 };
    };

    // The smallest area holding every pixel that is not fully transparent; empty if none is.
    static Area drawn_area(Bitmap const& picture);
    // The area scaled to fill a square of `side` less `margin` on every side, centred.
    static Placement fit(Area const& area, int side, int margin);
    // Puts an opaque outline of `width` pixels (white by default) behind everything drawn.
    static void add_outline(Bitmap& picture, int width, std::uint32_t rgb = 0xFFFFFF);
};

}
