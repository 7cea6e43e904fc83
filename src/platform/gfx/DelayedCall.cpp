/*
 * Counts frame time towards the delay and tells the stage how long it may sleep until the callback
 * is due.
 */
#include "platform/gfx/DelayedCall.h"

#include <algorithm>

namespace vx {

DelayedCall::DelayedCall(double delay, std::function<void()> callback)
    : m_delay(delay)
    , m_callback(std::move(callback))
{
}

std::optional<double> DelayedCall::seconds_to_next_change() const
{
    if (m_done)
        return std::nullopt;
    return std::max(0.0, m_delay - m_elapsed);
}

void DelayedCall::advance_time(double seconds)
{
    if (m_done)
        return;
    m_elapsed += seconds;
    // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0, yet must
    // fire a delay of 1.
    if (m_elapsed + 1e-9 < m_delay)
        return;
    // Set before the callback, so an advance made from inside it cannot fire it again.
    m_done = true;
    if (m_callback)
        m_callback();
}

}
