/*
 * Reads the system's wall clock as whole milliseconds since the Unix epoch.
 */
#include "server/SystemCalendar.h"

#include <chrono>

namespace vx {

std::int64_t SystemCalendar::now_ms() const
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

}
