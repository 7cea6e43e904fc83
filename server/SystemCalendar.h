/*
 * Implements the calendar interface with the machine's own real time.
 */
#pragma once

#include "server/Calendar.h"

namespace vx {

class SystemCalendar final : public Calendar {
public:
    std::int64_t now_ms() const override;
};

}
