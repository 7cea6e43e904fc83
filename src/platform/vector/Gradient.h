#pragma once

#include "platform/vector/Color.h"

#include <vector>

namespace vx {

// A gradient resolved from its references, in its own coordinates; the shape that paints
// with it carries the transform from those coordinates to the shape's.
struct Gradient {
    enum class Kind { Linear, Radial };
    enum class Spread { Pad, Reflect, Repeat };
    struct Stop {
        double offset { 0 };
        Color color;
    };

    Kind kind { Kind::Linear };
    Spread spread { Spread::Pad };
    double x1 { 0 }, y1 { 0 }, x2 { 1 }, y2 { 0 };
    double cx { 0.5 }, cy { 0.5 }, r { 0.5 }, fx { 0.5 }, fy { 0.5 };
    // Offsets rise and lie within 0 to 1; at least two stops.
    std::vector<Stop> stops;
};

}
