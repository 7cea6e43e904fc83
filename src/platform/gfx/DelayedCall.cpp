/*
 * Adds up frame time and runs the callback once the delay is reached.
 */
#include "platform/gfx/DelayedCall.h"

namespace vx {

DelayedCall::DelayedCall(double delay, std::function<void()> callback)
    : m_delay(delay)
    , m_callback(std::move(callback))
{
}

void DelayedCall::advance_time(double seconds)
{
    if (m_done)
        return;
    m_elapsed += seconds;
    // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly under 1.
    if (m_elapsed + 1e-9 < m_delay)
        return;
    // Set first, so a callback that advances this object cannot run itself again.
    m_done = true;
    if (m_callback)
        m_callback();
}

}
