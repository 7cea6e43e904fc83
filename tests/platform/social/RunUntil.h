#pragma once

#include "platform/core/MainLoop.h"

#include <chrono>
#include <functional>

// Runs a loop on the real clock until `done` holds, for tests whose replies come from real
// servers on other threads. The limit only stops a hung test; false when it was reached.
inline bool run_until(
    vx::MainLoop& loop, std::function<bool()> const& done, std::chrono::seconds limit = std::chrono::seconds(30))
{
    bool timed_out = false;
    auto poll = loop.call_every(std::chrono::milliseconds(1), [&] {
        if (done())
            loop.quit();
    });
    auto guard = loop.call_after(limit, [&] {
        timed_out = true;
        loop.quit();
    });
    if (!done())
        loop.run();
    loop.cancel(poll);
    loop.cancel(guard);
    return !timed_out;
}
