#pragma once

#include "platform/core/Clock.h"

#include <atomic>

namespace vx {

// A clock that moves only when told to. MainLoop::advance steps it through due timers.
// Atomic because the back end's connection threads read it while a test advances it.
class ManualClock final : public Clock {
public:
    Duration now() const override { return m_now.load(); }
    void set(Duration time);
    void advance(Duration step) { set(now() + step); }

private:
    std::atomic<Duration> m_now { Duration(0) };
};

}
