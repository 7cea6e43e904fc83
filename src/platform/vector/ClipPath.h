#pragma once

#include "platform/geometry/Matrix.h"
#include "platform/vector/Path.h"
#include "platform/vector/Shape.h"

#include <vector>

namespace vx {

// The union of outlines through which an element is seen, in the element's coordinates.
struct ClipPath {
    struct Outline {
        Path path;
        Matrix transform;
        Shape::FillRule rule { Shape::FillRule::NonZero };
    };

    std::vector<Outline> outlines;
};

}
