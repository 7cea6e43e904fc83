// Runs on a virtual X server (tests/own-x-server.sh): real windows on an X server, read back from the server.
#include "../ChangingScene.h"
#include "../GfxTestSupport.h"
#include "../WindowPixels.h"

#include "platform/gfx/Quad.h"

#include <functional>

namespace vx::test {
namespace {

constexpr int WIDTH = 96;
constexpr int HEIGHT = 64;
constexpr std::uint64_t WHOLE = WIDTH * HEIGHT;

// A frame's drawing and showing; what was handed to the window.
std::uint64_t show_frame(Stage& stage)
{
    auto before = stage.frame_stats().presented;
    stage.render();
    stage.present();
    return stage.frame_stats().presented - before;
}

// A window of the screen's size over a scene of every kind of drawing that a damaged part meets.
struct WindowPresentTest : ::testing::Test {
    void SetUp() override
    {
        context = std::make_unique<GraphicsContext>(GraphicsOptions { WIDTH, HEIGHT, "window test" });
        stage = std::make_unique<Stage>(*context);
        scene = std::make_unique<ChangingScene>(*stage);
    }
    void TearDown() override
    {
        scene.reset();
        stage.reset();
        context.reset();
    }

    std::uint64_t show_frame() { return vx::test::show_frame(*stage); }
    // The same screen drawn and shown whole, as the window shows it.
    Bitmap shown_whole()
    {
        Quad spoil(WIDTH, HEIGHT, 0xFF00FF);
        stage->draw_to_back_buffer(spoil, Matrix {});
        EXPECT_EQ(show_frame(), WHOLE);
        return window_pixels(context->window());
    }

    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<Stage> stage;
    std::unique_ptr<ChangingScene> scene;
};

TEST_F(WindowPresentTest, TheWindowShowsOnlyTheDamageAndEqualsAWholeRedraw)
{
    ASSERT_EQ(context->presenting(), GraphicsContext::Presenting::DAMAGE_ONLY)
        << "Mesa's GLX on this X server copies parts of the back buffer";
    EXPECT_EQ(show_frame(), WHOLE);
    int step = 0;
    for (auto const& change : scene->changes(*stage)) {
        SCOPED_TRACE("step " + std::to_string(step++));
        change();
        auto presented = show_frame();
        EXPECT_GT(presented, 0u);
        EXPECT_LT(presented, WHOLE / 2) << "only the changed part goes to the window";
        auto window = window_pixels(context->window());
        EXPECT_EQ(differing_colours(window, stage->read_back_buffer(0, 0, WIDTH, HEIGHT)), 0);
        EXPECT_EQ(differing_colours(window, shown_whole()), 0);
    }
    EXPECT_EQ(show_frame(), 0u) << "nothing changed, nothing shown";
}

TEST_F(WindowPresentTest, WhatSpoilsTheWindowOrTheKeptPictureShowsEverythingAgain)
{
    show_frame();
    auto first = window_pixels(context->window());
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(context->window(), &info));
    Display* display = info.info.x11.display;
    ::Window window = info.info.x11.window;
    std::function<void()> const spoilers[] = {
        // Another window lay over it: the server cleared what it uncovers and says so.
        [&] {
            XSetWindowBackground(display, window, 0x00FF00);
            XClearArea(display, window, 0, 0, 0, 0, True);
            XSync(display, False);
            stage->process_events();
        },
        [&] { context->recreate(); },
        [&] {
            stage->set_color(0x102030);
            show_frame();
            stage->set_color(0x203040);
        },
    };
    int step = 0;
    for (auto const& spoil : spoilers) {
        SCOPED_TRACE("spoiler " + std::to_string(step++));
        spoil();
        EXPECT_EQ(show_frame(), WHOLE);
        EXPECT_EQ(differing_colours(window_pixels(context->window()), first), 0);
    }
}

// Without a copy of parts (EGL here offers neither a kept back buffer nor a swap with damage), the
// window is shown whole from the kept screen, with the same pixels.
TEST(WindowFallbackTest, EglShowsTheKeptScreenWhole)
{
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    GraphicsContext context(GraphicsOptions { WIDTH, HEIGHT, "egl window test" });
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, nullptr);
    EXPECT_EQ(context.presenting(), GraphicsContext::Presenting::WHOLE_SCREEN);
    Stage stage(context);
    auto bar = std::make_shared<Quad>(10, 10, 0xFF0000);
    stage.add_child(bar);
    show_frame(stage);
    bar->set_x(40);
    EXPECT_EQ(show_frame(stage), WHOLE);
    auto window = window_pixels(context.window());
    EXPECT_TRUE(pixel_near(window, 45, 5, 0xFF0000FF));
    EXPECT_TRUE(pixel_near(window, 5, 5, 0x000000FF));
    EXPECT_EQ(differing_colours(window, stage.read_back_buffer(0, 0, WIDTH, HEIGHT)), 0);
}

// A screen larger than the desktop shows scaled down: the changed parts drawn scaled from the
// kept screen give the window a whole scaled draw gives.
TEST(WindowFittedTest, TheChangedPartsShowScaledAsTheWholeDoes)
{
    GraphicsOptions options { 720, 1280, "fitted window test" };
    options.fit_to_desktop = true;
    GraphicsContext context(options);
    ASSERT_LT(context.window_height(), 1280) << "the test's X screen is smaller than the phone's";
    ASSERT_EQ(context.presenting(), GraphicsContext::Presenting::DAMAGE_ONLY);
    Stage stage(context);
    auto half = std::make_shared<Quad>(360, 1280, 0x00FF00);
    stage.add_child(half);
    auto mover = std::make_shared<Quad>(33, 17, 0xFF8000);
    mover->set_rotation(0.4f);
    stage.add_child(mover);
    show_frame(stage);
    auto whole
        = static_cast<std::uint64_t>(context.window_width()) * static_cast<std::uint64_t>(context.window_height());
    for (float x : { 100.5f, 341.25f, 700.0f }) {
        SCOPED_TRACE("at " + std::to_string(x));
        mover->set_position(x, x * 1.5f);
        EXPECT_LT(show_frame(stage), whole / 10);
        auto window = window_pixels(context.window());
        Quad spoil(720, 1280, 0xFF00FF);
        stage.draw_to_back_buffer(spoil, Matrix {});
        EXPECT_EQ(show_frame(stage), whole);
        EXPECT_EQ(differing_colours(window, window_pixels(context.window())), 0);
    }
    auto window = window_pixels(context.window());
    EXPECT_TRUE(pixel_near(window, context.window_width() / 4, context.window_height() / 2, 0x00FF00FF));
    EXPECT_TRUE(pixel_near(window, context.window_width() * 3 / 4, context.window_height() / 2, 0x000000FF));
}

}
}
