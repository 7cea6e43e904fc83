/*
 * Drives a loop with a clock that is moved by hand, so timers fire at exact times without
 * sleeping. Advancing stops at each due time on the way and runs the callbacks there, so they see
 * their own due time and not the end of the step. Work from other threads enters through post and
 * waits until the loop's thread runs it.
 */
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using vx::Duration;

namespace {

struct MainLoopTest : ::testing::Test {
    // Must stay above loop, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    vx::ManualClock clock;
    vx::MainLoop loop { clock };
    std::vector<std::pair<std::string, long long>> ran;

    std::function<void()> record(std::string name)
    {
        // The name is copied because the callback runs after record has returned; the time is read
        // when it fires.
        return [this, name] { ran.emplace_back(name, clock.now_ms()); };
    }
};

}

TEST_F(MainLoopTest, AdvanceRunsTimersInTimeOrderAtTheirDueTime)
{
    loop.call_after(300ms, record("slide"));
    loop.call_after(150ms, record("delay"));
    loop.call_after(150ms, record("same-time-later"));
    // One millisecond short of 300: both 150 ms timers have run, in the order they were set, and
    // "slide" has not.
    loop.advance(299ms);
    ASSERT_EQ(ran.size(), 2u);
    loop.advance(1ms);
    std::vector<std::pair<std::string, long long>> expected { { "delay", 150 }, { "same-time-later", 150 },
        { "slide", 300 } };
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(clock.now_ms(), 300);
}

TEST_F(MainLoopTest, RepeatingTimerRunsOncePerIntervalAndCancels)
{
    auto id = loop.call_every(100ms, record("tick"));
    // Ticks fall at 100, 200 and 300; the next, at 400, lies past the end.
    loop.advance(350ms);
    EXPECT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran.back().second, 300);
    loop.cancel(id);
    loop.advance(1000ms);
    EXPECT_EQ(ran.size(), 3u);
    EXPECT_FALSE(loop.has_timer(id));
}

TEST_F(MainLoopTest, TimerSetFromACallbackCountsFromItsOwnDueTime)
{
    loop.call_after(100ms, [this] { loop.call_after(50ms, record("chained")); });
    loop.advance(1s);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].second, 150);
}

TEST_F(MainLoopTest, CallbackMayCancelItsOwnRepeatingTimer)
{
    vx::TimerId id = 0;
    int count = 0;
    // Captured by reference, since the callback needs the id that call_every returns only after
    // the lambda is made.
    id = loop.call_every(10ms, [&] {
        if (++count == 2)
            loop.cancel(id);
    });
    loop.advance(100ms);
    EXPECT_EQ(count, 2);
}

TEST_F(MainLoopTest, PostFromAnotherThreadRunsOnTheLoop)
{
    auto main_id = std::this_thread::get_id();
    std::thread::id ran_on;
    std::thread worker([&] { loop.post([&] { ran_on = std::this_thread::get_id(); }); });
    worker.join();
    // A default id stands for no thread, so the task has not run although the worker has ended.
    EXPECT_EQ(ran_on, std::thread::id());
    loop.run_pending();
    EXPECT_EQ(ran_on, main_id);
}

TEST(MainLoop, AdvanceRefusesARealClock)
{
    struct FixedClock : vx::Clock {
        Duration now() const override { return Duration { 0 }; }
    } fixed;
    vx::MainLoop loop(fixed);
    // The loop has no way to move this clock, so it throws instead of waiting.
    EXPECT_THROW(loop.advance(1ms), std::logic_error);
}

TEST(MainLoop, CurrentIsTheLiveLoop)
{
    vx::ManualClock clock;
    {
        vx::MainLoop loop(clock);
        EXPECT_EQ(&vx::MainLoop::current(), &loop);
    }
    EXPECT_FALSE(vx::MainLoop::exists());
}
