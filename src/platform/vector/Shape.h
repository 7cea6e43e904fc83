/*
 * Holds plain data for one drawable outline, whose defaults give a thin solid stroke style with
 * mitred joins.
 */
#pragma once

#include "platform/vector/Paint.h"
#include "platform/vector/Path.h"

#include <vector>

namespace vx {

// One outline with how it is filled and stroked.
struct Shape {
    enum class FillRule { NonZero, EvenOdd };
    enum class Join { Miter, Round, Bevel };
    enum class Cap { Butt, Round, Square };

    Path path;
    Paint fill;
    FillRule fill_rule { FillRule::NonZero };
    Paint stroke;
    double stroke_width { 1 };
    Join join { Join::Miter };
    Cap cap { Cap::Butt };
    double miter_limit { 4 };
    std::vector<double> dashes;
    double dash_offset { 0 };

    // A zero or negative width counts as no stroke, even when the paint is visible.
    bool stroked() const { return stroke.visible() && stroke_width > 0; }
};

}
