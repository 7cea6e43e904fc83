/*
 * Turns a bone's address into a list of indices and back. of() searches depth first for the bone;
 * in() follows the same indices down another skeleton, so a path fits wherever the bones are laid
 * out alike.
 */
#include "platform/skeleton/BonePath.h"

#include "platform/skeleton/Skeleton.h"

#include <utility>

namespace vx {

namespace {

// The indices from `skeleton` down to `bone`, the deepest last, or false when it is not there.
bool find(Skeleton const& skeleton, Bone const& bone, std::vector<int>& indices)
{
    for (auto const& candidate : skeleton.bones()) {
        indices.push_back(candidate.index());
        if (&candidate == &bone || (candidate.child() && find(*candidate.child(), bone, indices)))
            return true;
        // Popping each failed candidate leaves the list as it came in, so a bone that is not found
        // gives of() an empty path without a look at the result.
        indices.pop_back();
    }
    return false;
}

}

BonePath::BonePath(std::vector<int> indices)
    : m_indices(std::move(indices))
{
}

BonePath BonePath::of(Skeleton const& root, Bone const& bone)
{
    std::vector<int> indices;
    find(root, bone, indices);
    return BonePath(std::move(indices));
}

Bone* BonePath::in(Skeleton& root) const
{
    if (m_indices.empty())
        return nullptr;
    Skeleton* skeleton = &root;
    Bone* bone = nullptr;
    for (int index : m_indices) {
        if (!skeleton || index < 0 || static_cast<std::size_t>(index) >= skeleton->bones().size())
            return nullptr;
        bone = &skeleton->bones()[static_cast<std::size_t>(index)];
        skeleton = bone->child();
    }
    return bone;
}

}
