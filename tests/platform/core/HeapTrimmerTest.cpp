/*
 * Checks when a heap trim follows reported work: a quiet spell sets it off, a longer limit bounds
 * how far steady work can put it off, and destroying the trimmer cancels it. The fixture's manual
 * clock and loop make the delays exact.
 */
#include "platform/core/HeapTrimmer.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vx {
namespace {

using std::chrono::milliseconds;

struct HeapTrimmerTest : ::testing::Test {
    ManualClock clock;
    MainLoop loop { clock };
    int trims = 0;
};

TEST_F(HeapTrimmerTest, TrimsOnceABurstOfWorkHasBeenQuietForItsDelay)
{
    HeapTrimmer trimmer(loop, [this] { ++trims; });
    trimmer.work_done();
    loop.advance(milliseconds(600));
    trimmer.work_done();
    // Work came at 0 and 600 ms. At 1500 ms the later piece is 900 ms old, so nothing is trimmed;
    // at 1600 ms a full second has been quiet.
    loop.advance(milliseconds(900));
    EXPECT_EQ(trims, 0) << "each piece of work moves the trim on";
    loop.advance(milliseconds(100));
    EXPECT_EQ(trims, 1);
    loop.advance(std::chrono::seconds(10));
    EXPECT_EQ(trims, 1) << "nothing more without more work";

    trimmer.work_done();
    loop.advance(HeapTrimmer::QUIET);
    EXPECT_EQ(trimmer.trims(), 2);
}

TEST_F(HeapTrimmerTest, WorkThatNeverPausesIsTrimmedAtTheLongestDelay)
{
    HeapTrimmer trimmer(loop, [this] { ++trims; });
    // Seventy steps of 100 ms make 7 s without a quiet second. The limit trims once at 5 s, and
    // the last 2 s of work leave a new trim pending, which the quiet spell below sets off.
    for (int step = 0; step < 70; ++step) {
        trimmer.work_done();
        loop.advance(milliseconds(100));
    }
    EXPECT_EQ(trims, 1) << "after five seconds, not after seven";
    loop.advance(HeapTrimmer::QUIET);
    EXPECT_EQ(trims, 2) << "the work after it is a burst of its own";
}

TEST_F(HeapTrimmerTest, OneThatGoesTakesItsPendingTrimAlong)
{
    {
        HeapTrimmer trimmer(loop, [this] { ++trims; });
        trimmer.work_done();
    }
    // Two seconds outlast the quiet delay, so a timer left in the loop would have fired by now.
    loop.advance(std::chrono::seconds(2));
    EXPECT_EQ(trims, 0);
}

}
}
