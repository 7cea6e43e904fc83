#pragma once

#include "server/Calendar.h"

#include <atomic>

// A calendar whose day moves only when a test says so.
class ManualCalendar final : public vx::Calendar {
public:
    std::int64_t today() const override { return m_day; }
    void set(std::int64_t day) { m_day = day; }
    void next_day() { ++m_day; }

private:
    std::atomic<std::int64_t> m_day { 20000 };
};
