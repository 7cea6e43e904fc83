/*
 * Sets time by hand; an equal time passes, an earlier one throws.
 */
#include "platform/core/ManualClock.h"

#include <stdexcept>

namespace vx {

void ManualClock::set(Duration time)
{
    if (time < now())
        throw std::logic_error("ManualClock: time cannot go backwards");
    m_now.store(time);
}

}
