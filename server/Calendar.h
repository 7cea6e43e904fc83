#pragma once

#include <cstdint>

namespace vx {

// Calendar days for the daily rules (login reward, friend avatars per day). Tests put their
// own in, so a day can pass without waiting for one.
class Calendar {
public:
    virtual ~Calendar() = default;
    // Days since 1970-01-01, UTC.
    virtual std::int64_t today() const = 0;
};

}
