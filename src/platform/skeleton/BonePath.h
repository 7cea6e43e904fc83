#pragma once

#include <vector>

namespace vx {

class Bone;
class Skeleton;

// A bone named by where it lies: its index among the root skeleton's bones, or among those of the
// child skeleton that the bone before it shows, and so on down. So it names the same bone in
// every skeleton built from one pack, and outlives the skeleton it was taken from.
class BonePath {
public:
    BonePath() = default;

    // The path of `bone` in `root` or one of its child skeletons; empty when it is in neither.
    static BonePath of(Skeleton const& root, Bone const& bone);

    // The bone it names in `root`, or nullptr when that skeleton has none there.
    Bone* in(Skeleton& root) const;

    bool empty() const { return m_indices.empty(); }
    bool operator==(BonePath const&) const = default;
    // Root bones in drawing order, each before the bones of the skeleton it shows.
    auto operator<=>(BonePath const&) const = default;

private:
    explicit BonePath(std::vector<int> indices);

    std::vector<int> m_indices;
};

}
