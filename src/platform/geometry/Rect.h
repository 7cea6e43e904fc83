#pragma once

#include "platform/geometry/Point.h"

namespace vx {

// An axis-aligned rectangle: top-left corner and size. One with no area still has a place, so
// the box of a horizontal line keeps its length as its width.
struct Rect {
    double x { 0 };
    double y { 0 };
    double width { 0 };
    double height { 0 };

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    // Left and top edges are inside, right and bottom edges outside.
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < right() && p.y < bottom(); }
    // The common area; an empty rectangle when they do not meet.
    Rect intersected(Rect const& other) const;
    // The smallest rectangle holding both.
    Rect united(Rect const& other) const;

    bool operator==(Rect const&) const = default;
};

}
