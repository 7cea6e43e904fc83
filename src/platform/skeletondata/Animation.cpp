/*
 * Samples an animation at a given time: value tracks are blended between keys, picture tracks hold
 * the last switch, and local_time() maps play time into the duration.
 */
#include "platform/skeletondata/Animation.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

float eased(float u, Animation::Curve curve)
{
    // Starts and stops smoothly: a u of 0.25 gives 0.15625, while 0, 0.5 and 1 stay as they are.
    if (curve == Animation::Curve::EASE)
        return u * u * (3.0f - 2.0f * u);
    return u;
}

}

float Animation::Track::value_at(float time) const
{
    auto const after
        = std::upper_bound(keys.begin(), keys.end(), time, [](float t, Keyframe const& key) { return t < key.time; });
    if (after == keys.begin())
        return keys.front().value;
    if (after == keys.end())
        return keys.back().value;
    Keyframe const& from = *(after - 1);
    // Key times strictly increase, so the divisor is above zero; at a key's exact time u is 0 and
    // that key's value results.
    float const u = (time - from.time) / (after->time - from.time);
    return from.value + (after->value - from.value) * eased(u, from.curve);
}

int Animation::PictureTrack::picture_at(float time, int rest) const
{
    auto const after = std::upper_bound(
        switches.begin(), switches.end(), time, [](float t, PictureSwitch const& change) { return t < change.time; });
    if (after == switches.begin())
        return rest;
    return (after - 1)->picture;
}

float Animation::local_time(double time) const
{
    if (duration <= 0)
        return 0;
    if (loop)
        return static_cast<float>(std::fmod(time, static_cast<double>(duration)));
    return static_cast<float>(std::min(time, static_cast<double>(duration)));
}

}
