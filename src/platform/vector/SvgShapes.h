#pragma once

#include "platform/vector/Path.h"

#include <span>

namespace vx {

// The outlines of the SVG basic shapes, from their already read and checked sizes.
class SvgShapes {
public:
    // Corner radii are at least 0 and at most half the side; either 0 gives square corners.
    static Path rectangle(double x, double y, double width, double height, double rx, double ry);
    static Path ellipse(double cx, double cy, double rx, double ry);
    // Pairs of numbers: a move to the first, lines to the rest.
    static Path polyline(std::span<double const> pairs, bool closed);
};

}
