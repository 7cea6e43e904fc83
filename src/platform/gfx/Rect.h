#pragma once

#include "platform/gfx/Point.h"

namespace vx {

// An axis-aligned rectangle: top-left corner and size, in stage units.
struct Rect {
    float x { 0 };
    float y { 0 };
    float width { 0 };
    float height { 0 };

    float right() const { return x + width; }
    float bottom() const { return y + height; }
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
