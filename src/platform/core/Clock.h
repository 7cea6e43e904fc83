#pragma once

#include <chrono>

namespace vx {

using Duration = std::chrono::microseconds;

// Time since the clock's own start. The app reads time only through this, so tests can drive it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Duration now() const = 0;

    double now_seconds() const { return std::chrono::duration<double>(now()).count(); }
    long long now_ms() const { return std::chrono::duration_cast<std::chrono::milliseconds>(now()).count(); }
};

}
