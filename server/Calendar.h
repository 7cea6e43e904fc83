#pragma once

#include <cstdint>

namespace vx {

// Wall-clock time: what is kept in storage and compared by other processes (expiries) and the
// calendar days of the daily rules. Tests put their own in, so time can pass without waiting.
class Calendar {
public:
    static constexpr std::int64_t MS_PER_DAY = 24 * 60 * 60 * 1000;

    virtual ~Calendar() = default;
    // Milliseconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t now_ms() const = 0;
    // Days since 1970-01-01, UTC.
    std::int64_t today() const
    {
        auto ms = now_ms();
        return ms >= 0 ? ms / MS_PER_DAY : (ms - MS_PER_DAY + 1) / MS_PER_DAY;
    }
};

}
