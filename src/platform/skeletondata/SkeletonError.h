#pragma once

#include <stdexcept>
#include <string>

namespace vx {

// A skeleton pack that cannot be used. The message names the pack and the place inside it
// ("avatar.zip: skeleton.json: skeletons.avatar.bones[3] (Arm): unknown parent \"Body\"").
class SkeletonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}
