#pragma once

#include "platform/geometry/Rect.h"
#include "platform/gfx/Painter.h"

#include <vector>

namespace vx {

// Where two frames' pictures can differ: the boxes of the quads that one of them draws and the
// other does not draw the same way, merged into a few rectangles of whole pixels inside `bounds`.
// Outside them every pixel is covered by the same quads in the same order, so it is unchanged.
class FrameDamage {
public:
    // Beyond this many rectangles they are merged into one box.
    static constexpr std::size_t MAX_AREAS = 8;

    static std::vector<Rect> between(std::vector<Painter::DrawnQuad> const& before,
        std::vector<Painter::DrawnQuad> const& after, Rect const& bounds);

    // Drops the areas wholly inside the box of a quad, from `unchanged_from` on, that covers
    // what lies under it.
    static std::vector<Rect> uncovered(
        std::vector<Rect> areas, std::vector<Painter::DrawnQuad> const& after, std::size_t unchanged_from);

    // Rectangles that meet (or nearly do: merging costs less than a second pass) become their
    // union, until none do; more than MAX_AREAS become one box.
    static std::vector<Rect> merged(std::vector<Rect> areas);
};

}
