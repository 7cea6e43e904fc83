#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vx {

// Pure work that must not hold up a frame, run one job after another on a thread of its own.
// A job touches only what it is given and hands its result back with MainLoop::post; the main
// thread never waits for it, except in wait_idle().
class BackgroundQueue {
public:
    BackgroundQueue();
    // Lets the running job end; the jobs not started are dropped.
    ~BackgroundQueue();
    BackgroundQueue(BackgroundQueue const&) = delete;
    BackgroundQueue& operator=(BackgroundQueue const&) = delete;

    void submit(std::function<void()> job);
    // Blocks until every job submitted so far has run: for tests and benches, which then run
    // the loop's posted callbacks.
    void wait_idle();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    bool m_busy { false };
    bool m_stopping { false };
    std::thread m_thread;
};

}
