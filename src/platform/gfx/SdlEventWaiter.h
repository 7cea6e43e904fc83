#pragma once

#include "platform/core/MainLoop.h"

#include <cstdint>
#include <functional>

namespace vx {

// Lets the main loop sleep in SDL's own event wait, so that a window's input wakes it as promptly
// as a post or a timer does. A post from another thread pushes an event of its own kind, which
// ends the wait; `on_events` then reads what came.
class SdlEventWaiter : public MainLoop::Waiter {
public:
    explicit SdlEventWaiter(std::function<void()> on_events);

    void wait(std::optional<Duration> timeout) override;
    void wake() override;

    // False when SDL had no event kind left for wake-ups; the loop must not wait here then.
    bool usable() const { return m_wake_event != static_cast<std::uint32_t>(-1); }

private:
    std::function<void()> m_on_events;
    std::uint32_t m_wake_event;
};

}
