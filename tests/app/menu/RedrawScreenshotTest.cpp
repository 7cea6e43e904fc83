#include "MenuScreenFixture.h"
#include "platform/gfx/WindowPixels.h"

#include "app/menu/DialogLanguage.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "platform/gfx/Quad.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/ui/TreeSearch.h"

#include <gtest/gtest.h>

namespace {

// The phone's screen with the sample content, drawn as the app draws it: only what changed since
// the frame before. Each step compares that picture with a redraw of the whole screen.
struct RedrawScreenshotTest : MenuScreenFixture {
    static constexpr double POSE = 1.0 / 20;

    void SetUp() override
    {
        load_sample_content();
        SampleContent::stand_user_in_outfit(2);
        build_screen();
        frames(2);
        Dialog::close();
    }

    // A frame as the root runs it: the avatars' clock, the frame's logic, then the drawing.
    void pose_frame()
    {
        Assets::skeleton_clock.advance(POSE);
        frames(1);
    }

    // The picture kept and brought up to date, and the same screen drawn whole; the share of the
    // screen that the update drew.
    void expect_same_as_whole(std::string const& name)
    {
        SCOPED_TRACE(name);
        auto before = stage.frame_stats().pixels;
        auto kept = shoot(name + "_kept.png");
        double share = static_cast<double>(stage.frame_stats().pixels - before) / (WIDTH * HEIGHT);
        std::optional<vx::Bitmap> window;
        if (!context.headless()) {
            auto shown = stage.frame_stats().presented;
            stage.present();
            window = vx::test::window_pixels(context.window());
            presented_shares.push_back(static_cast<double>(stage.frame_stats().presented - shown) / (WIDTH * HEIGHT));
        }
        vx::Quad spoil(WIDTH, HEIGHT, 0xFF00FF);
        stage.draw_to_back_buffer(spoil, vx::Matrix {});
        auto whole = shoot(name + "_whole.png");
        int differing = 0;
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x)
                differing += kept.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(differing, 0);
        if (window) {
            EXPECT_EQ(vx::test::differing_colours(*window, whole), 0) << "the window shows the whole redraw";
            // Shown whole now, so that the next step's window shows that step's parts alone.
            stage.present();
        }
        shares.push_back(share);
    }

    std::vector<double> shares;
    // What went to the window, with a window.
    std::vector<double> presented_shares;
};

}

TEST_F(RedrawScreenshotTest, EveryScreenDrawnInPartsIsTheScreenDrawnWhole)
{
    if (!context.headless()) {
        ASSERT_EQ(context.presenting(), vx::GraphicsContext::Presenting::DAMAGE_ONLY);
    }
    stage.render();
    expect_same_as_whole("redraw_welcome");
    tap("emoji_list/15");
    stage.render();
    stage.present();
    // The avatars in the frame move while the menu stands still: only they are drawn again.
    for (int i = 0; i < 3; ++i) {
        pose_frame();
        expect_same_as_whole("redraw_pose_" + std::to_string(i));
        EXPECT_LT(shares.back(), 0.3) << "the avatars' part of the frame, not the screen";
        EXPECT_GT(shares.back(), 0) << "a new pose is drawn";
        if (!presented_shares.empty()) {
            EXPECT_LT(presented_shares.back(), 0.3) << "and only its part is shown";
        }
    }
    auto& list = *vx::TreeSearch::find(stage, "emoji_list");
    auto box = list.bounds_in(stage);
    vx::Point middle { box.x + box.width / 2, box.y + box.height * 0.7 };
    touches.drag(middle, { middle.x, middle.y - box.height * 0.4 }, 6, 0.1);
    pose_frame();
    expect_same_as_whole("redraw_scrolled");
    tap("tab_bot/equip");
    pose_frame();
    expect_same_as_whole("redraw_wardrobe");
    tap("tab_equip/eyes");
    pose_frame();
    expect_same_as_whole("redraw_wardrobe_eyes");
    DialogLanguage::show();
    frames(30);
    pose_frame();
    expect_same_as_whole("redraw_language");
    // Once the list has stopped coasting nothing moves, and nothing is drawn.
    frames(600);
    stage.render();
    auto before = stage.frame_stats().drawn;
    frames(1);
    EXPECT_FALSE(stage.render()) << "nothing moved: nothing is drawn";
    EXPECT_EQ(stage.frame_stats().drawn, before);
}
