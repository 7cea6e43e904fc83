/*
 * Checks that the stage redraws only what changed and runs frames only when something is due.
 * FrameDamage is tried alone first, from two lists of drawn quads to the boxes that differ.
 * RedrawTest then compares pixels and the running frame_stats() counters across renders.
 * StageScheduleTest drives the stage through a MainLoop on a manual clock, so time moves by the
 * loop.advance() calls and frame counts can be exact.
 */
#include "ChangingScene.h"
#include "GfxTestSupport.h"

#include "platform/core/ManualClock.h"
#include "platform/gfx/FrameDamage.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Tween.h"

#include <chrono>

namespace vx::test {
namespace {

using namespace std::chrono_literals;

// Every quad made here has the same texture number, so two of them differ only by place, size or
// version. The corners go top left, top right, bottom left, bottom right.
Painter::DrawnQuad quad_at(float x, float y, float side, std::uint64_t version = 1)
{
    Painter::DrawnQuad quad;
    float const xs[4] = { x, x + side, x, x + side };
    float const ys[4] = { y, y, y + side, y + side };
    for (int i = 0; i < 4; ++i)
        quad.corners[i] = { xs[i], ys[i], 0, 0, { 255, 255, 255, 255 } };
    quad.texture = 7;
    quad.texture_version = version;
    return quad;
}

TEST(FrameDamage, TheQuadsThatDifferGiveTheirOldAndNewBoxes)
{
    Rect const screen { 0, 0, 100, 100 };
    auto const a = quad_at(0, 0, 10);
    auto const b = quad_at(50, 50, 10);
    auto const c = quad_at(80, 0, 10);
    auto page = quad_at(0, 0, 100);
    // The flag is the sole difference between page and see_through, and so between the last two
    // cases below.
    page.covers = true;
    auto see_through = quad_at(0, 0, 100);
    struct Case {
        char const* what;
        std::vector<Painter::DrawnQuad> before;
        std::vector<Painter::DrawnQuad> after;
        std::vector<Rect> areas;
    };
    // Boxes are rounded out to whole pixels: moving b from 50 to 54.5 spans 50 to 64.5, so the
    // area is 15 wide. Old and new boxes that overlap become one area, while boxes far apart stay
    // two. Adding b between a and c shifts c to a later index, yet only b's box is expected, so
    // the lists cannot be compared index by index.
    Case const cases[] = {
        { "nothing changed", { a, b, c }, { a, b, c }, {} },
        { "one moved: where it was and where it is", { a, b, c }, { a, quad_at(54.5f, 50, 10), c },
            { { 50, 50, 15, 10 } } },
        { "far moves stay apart", { a, b }, { quad_at(0, 90, 10), b }, { { 0, 0, 10, 10 }, { 0, 90, 10, 10 } } },
        { "its picture was drawn anew", { a, b, c }, { a, quad_at(50, 50, 10, 2), c }, { { 50, 50, 10, 10 } } },
        { "one more in the middle", { a, c }, { a, b, c }, { { 50, 50, 10, 10 } } },
        { "one fewer at the end", { a, b, c }, { a, b }, { { 80, 0, 10, 10 } } },
        { "off the screen counts only inside", { a }, { a, quad_at(95, 95, 10) }, { { 95, 95, 5, 5 } } },
        { "under a page that replaces it, a move shows nothing", { a, page }, { quad_at(3, 3, 10), page }, {} },
        { "under a page that only blends over it, it does", { a, see_through }, { quad_at(3, 3, 10), see_through },
            { { 0, 0, 13, 13 } } },
    };
    for (auto const& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(FrameDamage::between(test.before, test.after, screen), test.areas);
    }
}

TEST(FrameDamage, ManyScatteredPiecesBecomeOneBox)
{
    std::vector<Rect> pieces;
    for (int i = 0; i < 40; ++i)
        pieces.push_back({ static_cast<double>(i * 20), static_cast<double>((i % 2) * 500), 2, 2 });
    // The last piece starts at x = 39 * 20 = 780 and the odd ones at y = 500, each 2 wide and
    // high, so the box around them all is 782 x 502.
    auto areas = FrameDamage::merged(pieces);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0], (Rect { 0, 0, 782, 502 }));
}

class RedrawTest : public GfxTest {
protected:
    // What the back buffer shows now, and what a render from nothing shows.
    std::pair<Bitmap, Bitmap> drawn_and_whole()
    {
        stage->render();
        // Has to be read before the cover is drawn, or the result of the partial render would be
        // lost.
        Bitmap drawn = stage->read_back_buffer(0, 0, WIDTH, HEIGHT);
        // Drawing over the back buffer spoils the kept frame, so the next render starts afresh.
        Quad cover(WIDTH, HEIGHT, 0x00FF00);
        stage->draw_to_back_buffer(cover, Matrix {});
        stage->render();
        return { drawn, stage->read_back_buffer(0, 0, WIDTH, HEIGHT) };
    }
};

TEST_F(RedrawTest, DrawingOnlyTheChangedPartsGivesThePixelsOfAWholeRedraw)
{
    ChangingScene scene(*stage);
    stage->render();

    // After each change the kept picture equals a whole redraw.
    int step = 0;
    for (auto const& change : scene.changes(*stage)) {
        SCOPED_TRACE("step " + std::to_string(step++));
        change();
        auto before = stage->frame_stats().pixels;
        auto [drawn, whole] = drawn_and_whole();
        // Two renders ran since the count was taken. The second draws WIDTH * HEIGHT pixels, so a
        // sum below twice that means the first drew less than the screen.
        EXPECT_LT(stage->frame_stats().pixels - before, 2u * WIDTH * HEIGHT) << "only a part is drawn first";
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                ASSERT_EQ(drawn.pixel(x, y), whole.pixel(x, y)) << "at " << x << ", " << y;
    }
}

TEST_F(RedrawTest, AnUnchangedTreeDrawsNothingAndAMoveDrawsOnlyItsBoxes)
{
    auto bar = std::make_shared<Quad>(4, 4, 0xFFFFFF);
    stage->add_child(bar);
    EXPECT_TRUE(stage->render());
    EXPECT_FALSE(stage->render());
    bar->set_x(10);
    auto before = stage->frame_stats().pixels;
    EXPECT_TRUE(stage->render());
    // The box it left and the box it took: 4 x 4 each.
    EXPECT_EQ(stage->frame_stats().pixels - before, 32u);
    EXPECT_EQ(stage->frame_stats().drawn, 2u);
    EXPECT_EQ(stage->frame_stats().skipped, 1u);
    // A new context loses the kept picture: all of it is drawn again.
    context->recreate();
    before = stage->frame_stats().pixels;
    EXPECT_TRUE(stage->render());
    // The bar itself is only 16 pixels, but a whole redraw counts the full screen.
    EXPECT_EQ(stage->frame_stats().pixels - before, static_cast<std::uint64_t>(WIDTH * HEIGHT));
    EXPECT_TRUE(pixel_near(stage->read_back_buffer(0, 0, WIDTH, HEIGHT), 11, 1, 0xFFFFFFFF));
}

class StageScheduleTest : public GfxTest {
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        stage->add_child(bar);
        // Adds one entry for each frame that reaches bar, so passed.size() counts frames and the
        // values are the seconds handed to them.
        bar->add_enter_frame_listener([this](EnterFrameEvent const& event) { passed.push_back(event.passed_time); });
    }

    // Declared before loop, which is built from it: members are initialised in the order of their
    // declaration.
    ManualClock clock;
    MainLoop loop { clock };
    std::shared_ptr<Quad> bar = std::make_shared<Quad>(4, 4);
    std::vector<double> passed;
};

TEST_F(StageScheduleTest, AStillStageSleepsUntilSomethingIsDue)
{
    int called = 0;
    stage->start(loop);
    loop.advance(1s);
    // The first frame draws the tree; nothing after it asks for another.
    EXPECT_EQ(passed.size(), 1u);
    EXPECT_EQ(stage->frame_stats().drawn, 1u);

    // A delayed call runs two seconds after it was made, not counting the still second before,
    // and its frame is given the whole time since the one before.
    stage->juggler().delayed_call(2, [&] { ++called; });
    loop.advance(1999ms);
    EXPECT_EQ(called, 0);
    loop.advance(1ms);
    EXPECT_EQ(called, 1);
    // These are the first draw, a frame soon after the delayed call is made, and the frame that
    // runs it. The last two find nothing changed, hence the two skipped.
    ASSERT_EQ(passed.size(), 3u);
    EXPECT_NEAR(passed[2], 2.0, 1e-6);
    EXPECT_EQ(stage->frame_stats().skipped, 2u);

    // Work on the loop may change the tree: one frame looks, and draws what changed.
    loop.post([&] { bar->set_x(20); });
    loop.advance(100ms);
    EXPECT_EQ(passed.size(), 4u);
    EXPECT_EQ(stage->frame_stats().drawn, 2u);
    EXPECT_TRUE(pixel_near(stage->read_back_buffer(0, 0, WIDTH, HEIGHT), 21, 1, 0xFFFFFFFF));
    loop.advance(10s);
    EXPECT_EQ(passed.size(), 4u);
    EXPECT_EQ(stage->frame_stats().late, 0u);
}

TEST_F(StageScheduleTest, ATweenGetsAFrameAtEveryTickAndAskingGetsOne)
{
    stage->start(loop, 10);
    loop.advance(100ms);
    // Made after the first frame, at 0.1 s, which is the sixth in the count below; the 0.5 s of
    // the tween then take five ticks of 0.1 s.
    stage->juggler().tween(bar.get(), 0.5).move_to(*bar, 50, 0);
    loop.advance(1s);
    // Frames at 0.2 ... 0.6 move it, then the tween is done and frames stop.
    EXPECT_EQ(passed.size(), 6u);
    EXPECT_FLOAT_EQ(bar->x(), 50);

    // Asked for at 1.1 s, the frame comes at 1.35 s, between two ticks of 0.1 s: the request is
    // not rounded to the frame rate.
    stage->request_frame_in(0.25);
    loop.advance(249ms);
    EXPECT_EQ(passed.size(), 6u);
    loop.advance(1ms);
    EXPECT_EQ(passed.size(), 7u);
}

TEST_F(StageScheduleTest, EveryFrameRedrawsTheWholeScreenAtEveryTick)
{
    stage->set_redraw(Stage::Redraw::EVERY_FRAME);
    stage->start(loop, 10);
    loop.advance(1s);
    EXPECT_EQ(passed.size(), 10u);
    EXPECT_EQ(stage->frame_stats().drawn, 10u);
    EXPECT_EQ(stage->frame_stats().pixels, 10u * WIDTH * HEIGHT);
}

}
}
