/*
 * Gives today as the number of whole UTC days since the Unix epoch.
 */
#include "server/SystemCalendar.h"

#include <chrono>

namespace vx {

std::int64_t SystemCalendar::today() const
{
    auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return days.time_since_epoch().count();
}

}
