#pragma once

#include "platform/core/Clock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace vx {

class ManualClock;

using TimerId = std::uint64_t;

// The one thread of the app: posted callbacks and timers run here, one after another.
// post() is the only member that other threads may call.
class MainLoop {
public:
    explicit MainLoop(Clock& clock);
    MainLoop(MainLoop const&) = delete;
    MainLoop& operator=(MainLoop const&) = delete;
    ~MainLoop();

    // The loop that app code posts to; set while a loop exists.
    static MainLoop& current();
    static bool exists();

    Clock& clock() { return *m_clock; }

    void post(std::function<void()> callback);
    TimerId call_after(Duration delay, std::function<void()> callback);
    TimerId call_every(Duration interval, std::function<void()> callback);
    void cancel(TimerId id);
    bool has_timer(TimerId id) const;

    // Runs the posted callbacks, then every timer due at the clock's current time, in time order.
    void run_pending();

    // Real clock: runs until quit(), sleeping until the next timer or post.
    void run();
    void quit();

    // Manual clock only: moves time forward in steps, stopping at each due timer so that
    // timers run in time order and read their own due time from the clock.
    void advance(Duration step);

private:
    struct Timer {
        std::function<void()> callback;
        Duration due { 0 };
        Duration interval { 0 };
        bool repeating { false };
    };
    // Due time first, then the order of creation, so equal times run in the order they were set.
    using Key = std::pair<Duration, TimerId>;

    TimerId add_timer(Duration due, Duration interval, bool repeating, std::function<void()> callback);
    void run_posted();
    bool run_next_due(Duration limit);

    Clock* m_clock;
    ManualClock* m_manual;
    std::set<Key> m_queue;
    std::map<TimerId, Timer> m_timers;
    TimerId m_next_id { 1 };
    std::atomic<bool> m_quit { false };

    mutable std::mutex m_post_mutex;
    std::condition_variable m_post_signal;
    std::vector<std::function<void()>> m_posted;

    static MainLoop* s_current;
};

}
