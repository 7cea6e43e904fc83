#include "MenuFixture.h"
#include "MenuScreenFixture.h"
#include "SampleContent.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"
#include "app/menu/ItemEquip.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/TiledImage.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollContainer.h"
#include "platform/ui/TabBar.h"
#include "platform/vector/PackRegistry.h"

#include <gtest/gtest.h>

namespace {

// How many pixels of a rectangle differ between two pictures of the same size.
int changed_pixels(vx::Bitmap const& a, vx::Bitmap const& b, int x0, int y0, int x1, int y1)
{
    int changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

// The phone screen with the sample content, the emoji frame and the menu, the user (a woman
// in her own outfit, which she owns) in the emoji "11": the wardrobe as the user sees it.
struct WardrobeScreenshotTest : MenuScreenFixture {

    void SetUp() override
    {
        load_sample_content();

        nlohmann::json wardrobe = nlohmann::json::array();
        std::int64_t row = 1;
        for (std::int64_t id : { 10012, 10020, 10084, 10080, 10070, 10183, 10139, 10144 })
            wardrobe.push_back({ { "player_wardrobe_id", row++ }, { "equip_id", id }, { "status", 3 } });
        auto me = std::make_shared<PlayerConfig>(
            nlohmann::json { { "player_data",
                                 { { "player_id", "7" }, { "name", "Aiko Tanaka" }, { "zeny", 450 }, { "gender", 1 },
                                     { "skin", 1 }, { "status", "player" } } },
                { "player_wardrobe", wardrobe } });
        GameState::player_id = "7";
        GameState::me = me;
        GameState::config_list["7"] = me;
        GameState::config_players["p1"] = "7";
        GameState::prev_emoji = GameState::curr_emoji = "11";

        build_screen();
        frames(2);
        Dialog::close();
        Menu::exit_welcome_mode();
        // Past the welcome strip's slide and the start's "Editing" notice (1.6 s).
        frames(100);
    }
    void category(std::string const& name)
    {
        auto const& items = Menu::tab_equip->items();
        auto at = std::find(items.begin(), items.end(), name) - items.begin();
        Menu::tab_equip_container->set_scroll_position(static_cast<float>(at) * WIDTH * 0.15f);
        frames(1);
        tap("tab_equip/" + name);
    }
    int frame_bottom() const { return static_cast<int>(Menu::frame_height()); }
};

}

TEST_F(WardrobeScreenshotTest, TheWardrobeAsTheUserSeesIt)
{
    frame->update_equip();
    tap("tab_bot/equip");
    auto hair = shoot("wardrobe_hair.png");
    auto& worn = *vx::TreeSearch::find(stage, "equip_list/10012/selected");
    EXPECT_TRUE(worn.visible());
    auto& thumbnail = dynamic_cast<vx::Image&>(*vx::TreeSearch::find(stage, "equip_list/10013/thumbnail"));
    EXPECT_TRUE(thumbnail.visible()) << "the item's drawing as its thumbnail";
    EXPECT_TRUE(ItemEquip::cache_texture.contains(10013)) << "kept for the next redraw";

    // One frame after the tap the frame shows the item tried on, under the watermark.
    touches.tap("equip_list/10013");
    frames(1);
    auto tried = shoot("wardrobe_trial_first_frame.png");
    EXPECT_GT(changed_pixels(hair, tried, 0, 0, static_cast<int>(WIDTH), frame_bottom()), 2000)
        << "the avatar wears the new hair";
    EXPECT_TRUE(EmojiFrame::watermark->visible());
    frames(30);
    shoot("wardrobe_trial.png");

    tap("group_buy/cancel");
    auto back = shoot("wardrobe_cancelled.png");
    EXPECT_FALSE(EmojiFrame::watermark->visible());
    EXPECT_LT(changed_pixels(hair, back, 0, 0, static_cast<int>(WIDTH), frame_bottom()), 50) << "the worn outfit again";

    category("top");
    shoot("wardrobe_top.png");
    category("diving");
    shoot("wardrobe_diving.png");
}

TEST_F(WardrobeScreenshotTest, TheEditorsSkinTones)
{
    Menu::bEditMode = true;
    GameState::config_players["pe"] = "7";
    Menu::current_selected_player = "pe";
    Menu::btn_gender->set_enabled(true);
    tap("tab_bot/equip");
    Menu::set_equip_collection(Menu::collection_edit);
    frames(30);
    shoot("wardrobe_edit_skin.png");
    auto& first = *vx::TreeSearch::find(stage, "equip_list/1/selected");
    EXPECT_TRUE(first.visible()) << "the player's skin is marked";
    EXPECT_EQ(Menu::equip_list->items().size(), 5u);
}

TEST_F(WardrobeScreenshotTest, OnAndroidEachCellMakesItsOwnThumbnailAtEveryRedraw)
{
    ItemEquip::cache_texture.clear();
    Common::os = Common::ANDROID;
    tap("tab_bot/equip");
    EXPECT_TRUE(ItemEquip::cache_texture.empty());
    auto& thumbnail = dynamic_cast<vx::Image&>(*vx::TreeSearch::find(stage, "equip_list/10013/thumbnail"));
    auto before = thumbnail.texture();
    ASSERT_TRUE(before);
    static_cast<ItemEquip*>(Menu::equip_list->renderers().front())->update_buttons();
    frames(1);
    EXPECT_NE(thumbnail.texture(), before);
    EXPECT_TRUE(ItemEquip::cache_texture.empty());

    Menu::bEditMode = true;
    GameState::config_players["pe"] = "7";
    Menu::current_selected_player = "pe";
    Menu::set_equip_collection(Menu::collection_edit);
    frames(2);
    auto& swatch = dynamic_cast<vx::Image&>(*vx::TreeSearch::find(stage, "equip_list/2/thumbnail"));
    EXPECT_TRUE(swatch.visible()) << "the skin tone drawn from the pack";
    EXPECT_NE(swatch.texture(), pictures.at("equip_skin_2")) << "not the shared static picture";
}
