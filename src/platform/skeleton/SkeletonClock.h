#pragma once

#include <optional>
#include <vector>

namespace vx {

class Animation;
class Skeleton;

// The one clock that moves skeletons: each advance() moves every skeleton added to it (and
// their child skeletons) by the same time. A skeleton whose pack names a frame rate moves in
// whole frames of that rate, so its pose changes only that often; the time left over waits for
// the next advance, so the animation keeps time. A skeleton leaves its clock when it is destroyed.
class SkeletonClock {
public:
    SkeletonClock() = default;
    ~SkeletonClock();
    SkeletonClock(SkeletonClock const&) = delete;
    SkeletonClock& operator=(SkeletonClock const&) = delete;

    // The clock a skeleton is on, or nullptr.
    static SkeletonClock* of(Skeleton const& skeleton);

    // A skeleton is on one clock at most: adding it here takes it off any other.
    void add(Skeleton& skeleton);
    void remove(Skeleton& skeleton);
    bool contains(Skeleton const& skeleton) const;

    // Seconds since the previous advance; nothing moves for a step that is not positive.
    void advance(double seconds);

    // Seconds of advances until the skeleton (one of this clock's) shows a new pose: none while
    // it and its child skeletons play nothing that moves, 0 when it moves at every advance.
    std::optional<double> seconds_to_next_pose(Skeleton const& skeleton) const;

private:
    struct Entry {
        Skeleton* skeleton;
        // Time advanced but not yet given to the skeleton: less than one of its frames.
        double pending { 0 };
        // Where the last advance left it; anything else means it was played anew.
        Animation const* animation { nullptr };
        double time { 0 };
    };

    std::vector<Entry> m_skeletons;
};

}
