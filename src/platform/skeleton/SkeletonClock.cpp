#include "platform/skeleton/SkeletonClock.h"

#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonFactory.h"
#include "platform/skeletondata/Animation.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// Whether the skeleton's pose changes as time goes on, here or in a child skeleton.
bool moving(Skeleton const& skeleton)
{
    if (auto const* animation = skeleton.animation()) {
        bool has_tracks = !animation->tracks.empty() || !animation->picture_tracks.empty();
        if (has_tracks && animation->duration > 0 && (animation->loop || skeleton.time() < animation->duration))
            return true;
    }
    return std::any_of(skeleton.bones().begin(), skeleton.bones().end(),
        [](Bone const& bone) { return bone.child() && moving(*bone.child()); });
}

double frame_rate(Skeleton const& skeleton)
{
    return skeleton.factory().pack().frame_rate();
}

}

SkeletonClock::~SkeletonClock()
{
    for (auto& entry : m_skeletons)
        entry.skeleton->m_clock = nullptr;
}

SkeletonClock* SkeletonClock::of(Skeleton const& skeleton)
{
    return skeleton.m_clock;
}

void SkeletonClock::add(Skeleton& skeleton)
{
    if (skeleton.m_clock == this)
        return;
    if (skeleton.m_clock)
        skeleton.m_clock->remove(skeleton);
    m_skeletons.push_back({ &skeleton });
    skeleton.m_clock = this;
}

void SkeletonClock::remove(Skeleton& skeleton)
{
    if (skeleton.m_clock != this)
        return;
    std::erase_if(m_skeletons, [&](Entry const& entry) { return entry.skeleton == &skeleton; });
    skeleton.m_clock = nullptr;
}

bool SkeletonClock::contains(Skeleton const& skeleton) const
{
    return skeleton.m_clock == this;
}

void SkeletonClock::advance(double seconds)
{
    for (auto& entry : m_skeletons) {
        double const rate = frame_rate(*entry.skeleton);
        if (rate <= 0 || !(seconds > 0)) {
            entry.skeleton->advance(seconds);
            continue;
        }
        // An animation played anew starts from its first frame, whatever was left over before,
        // so the same steps after play() always give the same pose.
        if (entry.skeleton->animation() != entry.animation || entry.skeleton->time() != entry.time)
            entry.pending = 0;
        entry.pending += seconds;
        // A hair of slack, so that steps adding up to a frame make one.
        double const frames = std::floor(entry.pending * rate + 1e-6);
        entry.pending = std::max(0.0, entry.pending - frames / rate);
        // Laid out even without a new frame: callers advance to see bones they changed.
        entry.skeleton->advance(frames / rate);
        entry.animation = entry.skeleton->animation();
        entry.time = entry.skeleton->time();
    }
}

std::optional<double> SkeletonClock::seconds_to_next_pose(Skeleton const& skeleton) const
{
    auto entry
        = std::find_if(m_skeletons.begin(), m_skeletons.end(), [&](Entry const& e) { return e.skeleton == &skeleton; });
    if (entry == m_skeletons.end() || !moving(skeleton))
        return std::nullopt;
    double const rate = frame_rate(skeleton);
    if (rate <= 0)
        return 0.0;
    return std::max(0.0, 1 / rate - entry->pending);
}

}
