/*
 * Drives a frame budget with a manual clock, so that time passes only where a test advances it. A
 * frame goes through frame_began, its own work, take, which settles the room left, and then
 * has_room before a step of extra work.
 */
#include "platform/core/FrameBudget.h"
#include "platform/core/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>

using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(FrameBudgetTest, TheRoomIsWhatTheFramesOwnWorkLeavesUpToTheMost)
{
    struct Case {
        microseconds own;
        microseconds room;
    };
    // 16.667 ms a frame, 2 ms kept free, at most 4 ms.
    for (auto [own, room] : { Case { milliseconds(1), milliseconds(4) }, Case { milliseconds(12), microseconds(2'667) },
             Case { microseconds(14'667), microseconds(0) }, Case { milliseconds(30), microseconds(0) } }) {
        vx::ManualClock clock;
        vx::FrameBudget budget(clock, {});
        budget.frame_began();
        // After 12 ms of own work 16.667 - 2 - 12 = 2.667 ms are left. After 1 ms it would be
        // 13.667 ms, which the cap cuts to 4, and after 30 ms the room is zero, not negative.
        clock.advance(own);
        ASSERT_TRUE(budget.take());
        EXPECT_EQ(budget.room(), room) << own.count() << " us of own work";
    }
}

TEST(FrameBudgetTest, StepsRunWhileTheRoomLastsAndAStarvedRunGetsOne)
{
    vx::ManualClock clock;
    vx::FrameBudget budget(clock, {});
    EXPECT_FALSE(budget.take()) << "no frame began";

    budget.frame_began();
    clock.advance(milliseconds(2));
    budget.take();
    int steps = 0;
    // Own work of 2 ms leaves 12.667 ms, capped at 4, so four steps of 1 ms use it up.
    while (budget.has_room()) {
        clock.advance(milliseconds(1));
        ++steps;
    }
    EXPECT_EQ(steps, 4);

    auto full_frame = [&] {
        budget.frame_began();
        // With 16 ms gone, less than the 2 ms kept free is left, so the frame has no room of its
        // own.
        clock.advance(milliseconds(16));
        budget.take();
        return budget.has_room();
    };
    for (int frame = 1; frame < vx::FrameBudget::STARVED_FRAMES; ++frame)
        EXPECT_FALSE(full_frame()) << frame;
    EXPECT_TRUE(full_frame()) << "one step after a run of full frames";
    EXPECT_FALSE(budget.has_room()) << "and only one";
    EXPECT_FALSE(full_frame()) << "the count starts again";
}
