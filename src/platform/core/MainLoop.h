#pragma once

#include "platform/core/Clock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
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

    // Posted callbacks and timers run so far, counted as each one starts.
    std::uint64_t callbacks_run() const { return m_callbacks_run; }
    // Runs whenever the loop has run what was due and is about to sleep (or, with a manual clock,
    // to move time on). It may set timers; the stage schedules its next frame here.
    void set_before_sleep(std::function<void()> hook) { m_before_sleep = std::move(hook); }

    // How the real-clock loop sleeps. The default waits for a post or the next timer; a window
    // system that delivers its own events supplies one that also wakes for them.
    class Waiter {
    public:
        virtual ~Waiter() = default;
        // Returns after `timeout` (none: no limit), or earlier when woken or an event came.
        virtual void wait(std::optional<Duration> timeout) = 0;
        // Called from any thread after a post.
        virtual void wake() = 0;
    };
    // Null goes back to the default.
    void set_waiter(Waiter* waiter) { m_waiter = waiter; }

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
    void sleep_until_next();

    Clock* m_clock;
    ManualClock* m_manual;
    std::set<Key> m_queue;
    std::map<TimerId, Timer> m_timers;
    TimerId m_next_id { 1 };
    std::atomic<bool> m_quit { false };
    std::uint64_t m_callbacks_run { 0 };
    std::function<void()> m_before_sleep;
    std::atomic<Waiter*> m_waiter { nullptr };

    mutable std::mutex m_post_mutex;
    std::condition_variable m_post_signal;
    std::vector<std::function<void()>> m_posted;

    static MainLoop* s_current;
};

}
