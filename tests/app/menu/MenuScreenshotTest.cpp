#include "MenuFixture.h"
#include "MenuScreenFixture.h"
#include "SampleContent.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/TiledImage.h"
#include "platform/skeleton/SkeletonFactory.h"
#include "platform/skeletondata/SkeletonPack.h"
#include "platform/ui/Button.h"
#include "platform/ui/TabBar.h"
#include "platform/vector/Pack.h"
#include "platform/vector/PackRegistry.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Drops the lowest byte, the alpha, so that a pixel can be compared with a plain colour constant:
// 0xE2568FFF becomes 0xE2568F.
std::uint32_t rgb(std::uint32_t rgba)
{
    return rgba >> 8;
}

// How far apart two colours are, the largest channel difference.
int distance(std::uint32_t a, std::uint32_t b)
{
    int most = 0;
    // Visits the three low bytes. The casts to int come before the subtraction, because an
    // unsigned difference would wrap. For 0x3A3340 and 0x2C2631 the differences are 15, 13 and 14,
    // so the result is 15.
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

// The whole screen of a phone, with the sample content's packs, catalogues, static pictures,
// the emoji frame and the menu: what the user sees, written to build/<dir>/screenshots.
struct MenuScreenshotTest : MenuScreenFixture {

    void SetUp() override
    {
        load_sample_content();

        SampleContent::stand_user_in_outfit();
        std::string const portrait = "http://127.0.0.1:9/social/pictures/100001.png";
        GameState::fb_me = { { "name", "Aiko Tanaka" }, { "picture", { { "data", { { "url", portrait } } } } } };
        auto bytes = SampleContent::read(SampleContent::folder() / "social" / "pictures" / "100001.png");
        http.queue(portrait, vx::HttpResult::reply(200, std::string(bytes.begin(), bytes.end())));

        build_screen();
        frames(2);
        for (int i = 0; i < 8; ++i)
            loop.run_pending();
    }
    static std::uint32_t colour_of(std::string const& picture, float u = 0.5f, float v = 0.5f)
    {
        auto bitmap = vx::PackRegistry::picture_bitmap(picture + "::png");
        return rgb(bitmap->pixel(static_cast<int>(static_cast<float>(bitmap->width()) * u),
            static_cast<int>(static_cast<float>(bitmap->height()) * v)));
    }
};

}

TEST_F(MenuScreenshotTest, TheMenuAsTheUserSeesIt)
{
    // The tabs, the welcome strip and the buy bar share this row, so its colour tells which of
    // them is on top.
    int band = static_cast<int>(HEIGHT - Menu::bar_height() / 2);
    int welcome_strip = 0xE2568F;
    auto welcome = shoot("menu_welcome.png");
    EXPECT_LT(distance(rgb(welcome.pixel(20, band)), welcome_strip), 16) << "the welcome strip covers the tabs";

    tap("emoji_list/15");
    auto chosen = shoot("menu_emoji.png");
    EXPECT_LT(distance(rgb(chosen.pixel(10, band)), colour_of("tab_bot_on", 0.9f)), 24)
        << "the selected tab shows its 'on' background";
    EXPECT_NE(rgb(chosen.pixel(360, 200)), rgb(welcome.pixel(360, 200))) << "the frame shows the emoji";

    // Thumbnails are made once per emoji and shared by the cells that show it.
    ASSERT_TRUE(ItemEmoji::cache_texture.contains("15"));
    auto& thumbnail = dynamic_cast<vx::Image&>(*vx::TreeSearch::find(stage, "emoji_list/15/thumbnail"));
    EXPECT_EQ(thumbnail.texture(), ItemEmoji::cache_texture.at("15"));

    tap("emoji_list/13");
    auto trial = shoot("menu_trial.png");
    EXPECT_LT(distance(rgb(trial.pixel(static_cast<int>(WIDTH * 0.74f), band)), colour_of("btn_green_off")), 40)
        << "the buy bar covers the tabs";
    tap("group_buy/cancel");

    tap("tab_emoji/2");
    shoot("menu_emoji_two.png");
    tap("btn_side_open");
    auto drawer = shoot("menu_drawer.png");
    EXPECT_LT(distance(rgb(drawer.pixel(20, static_cast<int>(HEIGHT / 2))), 0x3A3340), 8) << "the drawer is open";
    auto& picture = *vx::TreeSearch::find(stage, "side_drawer/profile/picture");
    auto box = picture.bounds_in(stage);
    auto middle = rgb(drawer.pixel(static_cast<int>(box.x + box.width / 2), static_cast<int>(box.y + box.height / 2)));
    // The bound is wider than the 15 between this colour and the open drawer's 0x3A3340, so a bare
    // drawer background here would fail too.
    EXPECT_GT(distance(middle, 0x2C2631), 24) << "the profile picture arrived";
}

TEST_F(MenuScreenshotTest, OnAndroidEachCellMakesItsOwnThumbnailAtEveryRedraw)
{
    // SetUp has already drawn the grid under the other setting, so leftovers are cleared first and
    // the list is then rebuilt with the new flag.
    ItemEmoji::cache_texture.clear();
    Common::os = Common::ANDROID;
    Menu::update_emoji_list();
    frames(2);
    EXPECT_TRUE(ItemEmoji::cache_texture.empty());
    auto& thumbnail = dynamic_cast<vx::Image&>(*vx::TreeSearch::find(stage, "emoji_list/11/thumbnail"));
    auto before = thumbnail.texture();
    ASSERT_TRUE(before);
    // The first renderer has to be the cell of emoji 11, whose thumbnail is held above; redrawing
    // another cell would prove nothing about it.
    static_cast<ItemEmoji*>(Menu::emoji_list->renderers().front())->update_buttons();
    frames(1);
    EXPECT_NE(thumbnail.texture(), before);
    EXPECT_TRUE(ItemEmoji::cache_texture.empty());
}

namespace {

// The share of a rectangle's pixels that are light (every channel above 200).
double light_share(vx::Bitmap const& shot, vx::Rect const& box)
{
    int light = 0;
    int all = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.bottom()); ++y)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.right()); ++x) {
            auto pixel = rgb(shot.pixel(x, y));
            light += (pixel >> 16 & 0xFF) > 200 && (pixel >> 8 & 0xFF) > 200 && (pixel & 0xFF) > 200;
            ++all;
        }
    return all > 0 ? static_cast<double>(light) / all : 0;
}

}

TEST_F(MenuScreenshotTest, TheWelcomeCoverHidesTheFrameWhole)
{
    // Both points lie on the cover at the same place of its dot pattern, one of them over the
    // caption's pencil and the black caption band.
    auto box = vx::TreeSearch::find(stage, "ico_caption_edit")->bounds_in(stage);
    int x = static_cast<int>(box.x + box.width / 2);
    int y = static_cast<int>(box.y + box.height / 2);
    auto welcome = shoot("menu_welcome_cover.png");
    EXPECT_LT(distance(rgb(welcome.pixel(x, y)), rgb(welcome.pixel(x - 60, y))), 3) << "no ghost of the pencil";
    EXPECT_LT(
        distance(rgb(welcome.pixel(x, y)), rgb(welcome.pixel(x, static_cast<int>(Menu::frame_height() * 0.3f)))), 24)
        << "no shadow of the caption band";
}

TEST_F(MenuScreenshotTest, TheMenuButtonReadsOnTheNightSceneAlsoOnTrial)
{
    // The start's "Editing" notice covers the top bar for a while.
    frames(120);
    // The night scene is the three-person "Night out"; its price makes the tap a trial.
    tap("tab_emoji/3");
    tap("emoji_list/54");
    auto night = shoot("menu_night_trial.png");
    ASSERT_TRUE(EmojiFrame::watermark->visible());
    auto box = Menu::btn_side_open->bounds_in(stage);
    EXPECT_GT(light_share(night, box), 0.35) << "the button stands on a light disc";
}

TEST_F(MenuScreenshotTest, TheThreePersonGridLiesOnThePanelDownToTheTabs)
{
    tap("emoji_list/15");
    tap("tab_emoji/3");
    Menu::emoji_list->set_scroll_position(Menu::emoji_list->max_scroll_position());
    frames(2);
    auto three = shoot("menu_emoji_three.png");
    // Just above the tab bar, at the foot of the grid: the panel's ground, not the clear black.
    int above_tabs = static_cast<int>(HEIGHT - Menu::bar_height()) - 3;
    for (int x : { 100, 360, 620 })
        EXPECT_GT(distance(rgb(three.pixel(x, above_tabs)), 0x000000), 100) << "at " << x;
}
