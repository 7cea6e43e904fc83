#pragma once

#include <vector>

namespace vx {

class Skeleton;

// The one clock that moves skeletons: each advance() moves every skeleton added to it (and
// their child skeletons) by the same time. A skeleton leaves its clock when it is destroyed.
class SkeletonClock {
public:
    SkeletonClock() = default;
    ~SkeletonClock();
    SkeletonClock(SkeletonClock const&) = delete;
    SkeletonClock& operator=(SkeletonClock const&) = delete;

    // A skeleton is on one clock at most: adding it here takes it off any other.
    void add(Skeleton& skeleton);
    void remove(Skeleton& skeleton);
    bool contains(Skeleton const& skeleton) const;

    // Seconds since the previous advance; nothing moves for a step that is not positive.
    void advance(double seconds);

private:
    std::vector<Skeleton*> m_skeletons;
};

}
