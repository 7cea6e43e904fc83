#pragma once

#include "server/Calendar.h"

#include <atomic>

// A wall clock that moves only when a test says so.
class ManualCalendar final : public vx::Calendar {
public:
    std::int64_t now_ms() const override { return m_now_ms; }
    // Keeps the time of day.
    void set(std::int64_t day) { m_now_ms = day * MS_PER_DAY + m_now_ms % MS_PER_DAY; }
    void next_day() { m_now_ms += MS_PER_DAY; }
    void advance(std::int64_t ms) { m_now_ms += ms; }

private:
    // Noon, so that a step of a few hours stays on the same day.
    std::atomic<std::int64_t> m_now_ms { 20000 * MS_PER_DAY + MS_PER_DAY / 2 };
};
