#pragma once

#include "platform/skeletondata/Animation.h"
#include "platform/skeletondata/BoneTransform.h"

#include <string>
#include <string_view>
#include <vector>

namespace vx {

// One named skeleton of a pack: its bones in drawing order and its animations.
class SkeletonData {
public:
    struct BoneData {
        std::string name;
        // Index of the parent bone in the same skeleton, or -1 for a root bone.
        int parent { -1 };
        BoneTransform rest;
        // What the bone shows: a pack picture, a child skeleton, or neither (both -1).
        int picture { -1 };
        int child { -1 };
    };

    std::string name;
    std::vector<BoneData> bones;
    // Every bone index once, each parent before its children, so one pass places them all.
    std::vector<int> update_order;
    std::vector<Animation> animations;

    // -1 when there is no such bone.
    int find_bone(std::string_view bone_name) const;
    Animation const* find_animation(std::string_view animation_name) const;
};

}
