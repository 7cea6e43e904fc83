/*
 * Measures named timers on a manual clock and checks the text they append to Debug::load_result.
 */
#include "app/util/Debug.h"
#include "app/AppState.h"
#include "app/util/Services.h"
#include "platform/core/LogCapture.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct DebugTest : ::testing::Test {
    vx::ManualClock clock;
    vx::MainLoop loop { clock };

    DebugTest()
    {
        AppState::reset();
        Services::set_loop(loop);
    }
    ~DebugTest() override { AppState::reset(); }
};

}

TEST_F(DebugTest, StopAppendsWholeMillisecondsSinceTheNamesLatestStart)
{
    loop.advance(100ms);
    Debug::load_start("Version");
    Debug::load_start("Total");
    loop.advance(50ms);
    Debug::load_start("Version");
    // Times are cut, not rounded: 12.9 ms gives 12. Stopping does not clear the start, so the
    // second stop reads 20.9 as 20, and "Total" reads 70.9 as 70.
    loop.advance(12ms + 900us);
    Debug::load_stop("Version");
    loop.advance(8ms);
    Debug::load_stop("Version");
    Debug::load_stop("Total");
    EXPECT_EQ(Debug::load_result, "Version: 12ms\nVersion: 20ms\nTotal: 70ms\n");
}

TEST_F(DebugTest, UnnamedTimerAndATimerNeverStarted)
{
    // An empty name is a valid timer. Stopping an unknown one logs a message and adds no line.
    vx::LogCapture log;
    Debug::load_start();
    loop.advance(3ms);
    Debug::load_stop();
    Debug::load_stop("Queue");
    EXPECT_EQ(Debug::load_result, ": 3ms\n");
    EXPECT_TRUE(log.contains("\"Queue\" was never started"));
}
