#pragma once

#include "platform/core/Clock.h"

namespace vx {

// A clock that moves only when told to. MainLoop::advance steps it through due timers.
class ManualClock final : public Clock {
public:
    Duration now() const override { return m_now; }
    void set(Duration time);
    void advance(Duration step) { set(m_now + step); }

private:
    Duration m_now { 0 };
};

}
