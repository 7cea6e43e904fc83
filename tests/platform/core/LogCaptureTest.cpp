/*
 * Checks that a capture diverts log lines while it lives and gives the sink back when it is
 * destroyed.
 */
#include "platform/core/LogCapture.h"

#include <gtest/gtest.h>

TEST(LogCapture, CollectsLinesAndRestoresThePreviousSink)
{
    std::vector<std::string> outer;
    vx::Log::set_sink([&](vx::LogLevel, std::string_view text) { outer.emplace_back(text); });
    {
        vx::LogCapture capture;
        vx::Log::info("COMPLETE CALL [1]: player/get_player");
        EXPECT_TRUE(capture.contains("COMPLETE CALL"));
        EXPECT_EQ(capture.lines().size(), 1u);
    }
    vx::Log::info("after");
    EXPECT_EQ(outer, std::vector<std::string> { "after" });
    // The sink refers to the local vector, so it is dropped before the test ends.
    vx::Log::reset();
}
