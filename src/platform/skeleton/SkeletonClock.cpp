/*
 * Links skeletons and clock both ways: the list of plain pointers here and each skeleton's m_clock
 * change together, so either side can be destroyed first.
 */
#include "platform/skeleton/SkeletonClock.h"

#include "platform/skeleton/Skeleton.h"

#include <algorithm>

namespace vx {

// Skeletons may outlive the clock, and their destructors call remove() on a clock that is still
// set.
SkeletonClock::~SkeletonClock()
{
    for (auto* skeleton : m_skeletons)
        skeleton->m_clock = nullptr;
}

void SkeletonClock::add(Skeleton& skeleton)
{
    if (skeleton.m_clock == this)
        return;
    if (skeleton.m_clock)
        skeleton.m_clock->remove(skeleton);
    m_skeletons.push_back(&skeleton);
    skeleton.m_clock = this;
}

void SkeletonClock::remove(Skeleton& skeleton)
{
    if (skeleton.m_clock != this)
        return;
    std::erase(m_skeletons, &skeleton);
    skeleton.m_clock = nullptr;
}

bool SkeletonClock::contains(Skeleton const& skeleton) const
{
    return skeleton.m_clock == this;
}

void SkeletonClock::advance(double seconds)
{
    for (auto* skeleton : m_skeletons)
        skeleton->advance(seconds);
}

}
