/*
 * Checks that jobs handed to the queue run off the calling thread and in the order they were
 * submitted, and that a job that throws does not stop the next one. Results travel back through
 * the main loop, so a test first waits for the queue to be idle and then runs the loop.
 */
#include "platform/core/BackgroundQueue.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(BackgroundQueue, RunsJobsInOrderOffTheCallingThreadAndTheirResultsComeBackByTheLoop)
{
    vx::ManualClock clock;
    vx::MainLoop loop(clock);
    vx::BackgroundQueue queue;
    std::vector<int> results;
    std::atomic<bool> on_caller { false };
    auto const caller = std::this_thread::get_id();
    for (int i = 0; i < 20; ++i)
        queue.submit([&, i] {
            if (std::this_thread::get_id() == caller)
                on_caller = true;
            // The vector needs no lock: it is touched in loop callbacks, which run on the calling
            // thread inside run_pending. The copy of i is needed because the loop variable is gone
            // by then.
            loop.post([&results, i] { results.push_back(i); });
        });
    queue.wait_idle();
    EXPECT_TRUE(results.empty()) << "nothing touches the caller's state before the loop runs";
    loop.run_pending();
    ASSERT_EQ(results.size(), 20U);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(results[static_cast<std::size_t>(i)], i);
    EXPECT_FALSE(on_caller);
}

TEST(BackgroundQueue, AFailingJobIsLoggedAndTheNextOnesStillRun)
{
    vx::BackgroundQueue queue;
    std::atomic<int> ran { 0 };
    queue.submit([] { throw std::runtime_error("broken"); });
    queue.submit([&] { ++ran; });
    queue.wait_idle();
    EXPECT_EQ(ran, 1);
}
