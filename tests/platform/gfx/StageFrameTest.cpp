/*
 * Checks how the stage turns time into frames: on the loop at a fixed rate, across a pause, and by
 * a direct advance_frame(). Enter-frame listeners record the seconds each frame is given, while
 * tweens and delayed calls on the juggler show that the same time reaches them.
 */
#include "GfxTestSupport.h"

#include "platform/core/ManualClock.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Tween.h"

#include <chrono>
#include <vector>

namespace vx::test {
namespace {

using namespace std::chrono_literals;

TEST(StageSizeTest, TheStageIsAsLargeAsTheWindowAndDefaultsToPortrait)
{
    GraphicsContext context(GraphicsOptions { .headless = true });
    Stage stage(context);
    EXPECT_FLOAT_EQ(stage.stage_width(), 720);
    EXPECT_FLOAT_EQ(stage.stage_height(), 1280);
    // The first context is still in scope here, and a second one beside it is refused.
    EXPECT_THROW(GraphicsContext(GraphicsOptions { .headless = true }), GfxError);
}

class StageFrameTest : public GfxTest {
protected:
    ManualClock clock;
    MainLoop loop { clock };
};

TEST_F(StageFrameTest, FramesRunOnTheLoopWithTheElapsedTime)
{
    auto bar = std::make_shared<Quad>(10, 10, 0xFFFFFF);
    stage->add_child(bar);
    std::vector<double> passed;
    bar->add_enter_frame_listener([&](EnterFrameEvent const& event) { passed.push_back(event.passed_time); });
    stage->juggler().tween(bar.get(), 0.5).move_to(*bar, 50, 0);

    stage->start(loop, 10);
    loop.advance(250ms);
    // At 10 frames a second, 250 ms hold the frames at 0.1 s and 0.2 s. The tween is then 0.2 /
    // 0.5 of its way to 50, which puts the bar at 20.
    ASSERT_EQ(passed.size(), 2u);
    EXPECT_NEAR(passed[0], 0.1, 1e-9);
    EXPECT_NEAR(bar->x(), 20, 1e-3);
    // The frame drew the tree into the back buffer.
    EXPECT_TRUE(pixel_near(stage->read_back_buffer(0, 0, WIDTH, HEIGHT), 25, 5, 0xFFFFFFFF));
}

TEST_F(StageFrameTest, APausedStageRunsNoFrameAndTheNextCoversTheTimeAway)
{
    auto bar = std::make_shared<Quad>(10, 10);
    stage->add_child(bar);
    std::vector<double> passed;
    bar->add_enter_frame_listener([&](EnterFrameEvent const& event) { passed.push_back(event.passed_time); });
    int delayed = 0;
    stage->juggler().delayed_call(0.15, [&] { ++delayed; });

    stage->start(loop, 10);
    loop.advance(100ms);
    stage->pause();
    loop.advance(2s);
    // Even a frame asked for directly does nothing while the stage is paused.
    stage->advance_frame(1);
    EXPECT_EQ(passed.size(), 1u);
    EXPECT_EQ(delayed, 0);
    // Resuming asks for a frame at once; it is given the whole time since the one before.
    stage->resume();
    loop.advance(100ms);
    ASSERT_EQ(passed.size(), 2u);
    // The frames ran at 0.1 s and, on resuming, at 2.1 s. Had the second waited for the next tick,
    // it would have been given 2.1 s. The delayed call, due after 0.15 s, runs in it too.
    EXPECT_NEAR(passed[1], 2.0, 1e-9);
    EXPECT_EQ(delayed, 1);

    stage->stop();
    loop.advance(1s);
    EXPECT_EQ(passed.size(), 2u);
}

TEST_F(StageFrameTest, EnterFrameReachesOnlyObjectsOnTheStage)
{
    auto inside = std::make_shared<Container>();
    auto nested = std::make_shared<Quad>(1, 1);
    inside->add_child(nested);
    stage->add_child(inside);
    Quad outside(1, 1);
    int nested_calls = 0;
    int outside_calls = 0;
    nested->add_enter_frame_listener([&](EnterFrameEvent const&) { ++nested_calls; });
    outside.add_enter_frame_listener([&](EnterFrameEvent const&) { ++outside_calls; });
    // No loop is needed: the frame runs inside this call. The nested quad sits two levels down, so
    // the event has to pass through the container.
    stage->advance_frame(0.016);
    EXPECT_EQ(nested_calls, 1);
    EXPECT_EQ(outside_calls, 0);
    EXPECT_EQ(nested->stage(), stage.get());
    EXPECT_EQ(outside.stage(), nullptr);
}

}
}
