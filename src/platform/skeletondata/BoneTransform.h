#pragma once

#include "platform/geometry/Matrix.h"

namespace vx {

// A bone's place in its parent's space: it is scaled, then turned, then moved.
struct BoneTransform {
    float x { 0 };
    float y { 0 };
    // Degrees, clockwise on screen.
    float rotation { 0 };
    float scale_x { 1 };
    float scale_y { 1 };

    Matrix matrix() const;

    bool operator==(BoneTransform const&) const = default;
};

}
