/*
 * Measures time since construction on the steady clock, which wall-clock changes do not move.
 */
#include "platform/core/SystemClock.h"

namespace vx {

SystemClock::SystemClock()
    : m_start(std::chrono::steady_clock::now())
{
}

Duration SystemClock::now() const
{
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - m_start);
}

}
