#pragma once

#include "tools/contentgen/Body.h"

#include "platform/geometry/Matrix.h"

#include <map>
#include <string>
#include <string_view>

namespace vx {

// Where each bone of the skeleton "avatar" sits in one pose at one moment: the rest pose plus
// the animation's channels, interpolated in straight lines (the eases are the app's business).
// Figures drawn with it preview what the app's posed avatars look like.
class Pose {
public:
    // Throws ContentError when the skeleton has no animation of that name.
    Pose(Body const& body, std::string const& animation, double time);

    // The bone's space in figure space (skeleton units, feet on y = 0).
    Matrix const& bone(std::string_view name) const;
    std::string const& name() const { return m_name; }

private:
    std::string m_name;
    std::map<std::string, Matrix, std::less<>> m_bones;
};

}
