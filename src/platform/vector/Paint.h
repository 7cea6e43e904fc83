#pragma once

#include "platform/geometry/Matrix.h"
#include "platform/vector/Color.h"
#include "platform/vector/Gradient.h"

#include <memory>

namespace vx {

// What fills or strokes a shape. Opacity is already folded into the colour or the stops.
struct Paint {
    enum class Kind { None, Solid, Gradient };

    Kind kind { Kind::None };
    Color color;
    std::shared_ptr<vx::Gradient const> gradient;
    // From the gradient's coordinates to the shape's.
    Matrix gradient_transform;

    bool visible() const { return kind != Kind::None; }
};

}
