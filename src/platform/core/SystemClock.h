#pragma once

#include "platform/core/Clock.h"

namespace vx {

// The real monotonic clock, counting from its construction.
class SystemClock final : public Clock {
public:
    SystemClock();
    Duration now() const override;

private:
    std::chrono::steady_clock::time_point m_start;
};

}
