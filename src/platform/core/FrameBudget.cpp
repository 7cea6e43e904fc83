/*
 * Measures what a frame's own work left of the interval and lets extra steps run until that room
 * is used up.
 */
#include "platform/core/FrameBudget.h"

#include <algorithm>

namespace vx {

FrameBudget::FrameBudget(Clock const& clock, Limits limits)
    : m_clock(clock)
    , m_limits(limits)
{
}

void FrameBudget::frame_began()
{
    m_frame_start = m_clock.now();
}

bool FrameBudget::take()
{
    if (!m_frame_start)
        return false;
    m_taken_at = m_clock.now();
    Duration own = m_taken_at - *m_frame_start;
    m_frame_start.reset();
    // With the default limits, 10'000 of own work leaves 4'667, cut to 4'000; 15'000 leaves -333,
    // raised to zero.
    m_room = std::clamp(m_limits.interval - own - m_limits.margin, Duration::zero(), m_limits.most);
    m_forced = false;
    if (m_room > Duration::zero()) {
        m_starved = 0;
    } else if (++m_starved >= STARVED_FRAMES) {
        m_starved = 0;
        m_forced = true;
    }
    return true;
}

bool FrameBudget::has_room()
{
    if (m_forced) {
        // Cleared at once, so a starved frame gets a single step.
        m_forced = false;
        return true;
    }
    return m_clock.now() - m_taken_at < m_room;
}

}
