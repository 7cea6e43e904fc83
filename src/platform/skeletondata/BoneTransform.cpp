/*
 * Builds a bone's local matrix, scaling before turning; 90 degrees with unit scales gives about {
 * 0, 1, -1, 0, x, y }.
 */
#include "platform/skeletondata/BoneTransform.h"

#include <cmath>
#include <numbers>

namespace vx {

Matrix BoneTransform::matrix() const
{
    float const radians = rotation * std::numbers::pi_v<float> / 180.0f;
    float const cosine = std::cos(radians);
    float const sine = std::sin(radians);
    return { cosine * scale_x, sine * scale_x, -sine * scale_y, cosine * scale_y, x, y };
}

}
