/*
 * Searches a skeleton's bones and animations one by one for an exact name; the first match wins,
 * and a miss gives -1 or null.
 */
#include "platform/skeletondata/SkeletonData.h"

namespace vx {

int SkeletonData::find_bone(std::string_view bone_name) const
{
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == bone_name)
            return static_cast<int>(i);
    }
    return -1;
}

Animation const* SkeletonData::find_animation(std::string_view animation_name) const
{
    for (auto const& animation : animations) {
        if (animation.name == animation_name)
            return &animation;
    }
    return nullptr;
}

}
