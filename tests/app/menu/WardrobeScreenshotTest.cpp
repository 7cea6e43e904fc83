/*
 * Checks the wardrobe tab by taking pictures of the real screen and by reading widgets from the
 * display tree. SetUp() fills the game state before the screen is built, then lets the opening
 * notices pass so that they do not show up in picture comparisons. A test opens the equip tab,
 * moves between categories with category(), and compares regions of two shots with
 * changed_pixels(). The tests for the editor also fill the place "pe" and select the edit
 * collection, since the tab otherwise lists the ordinary wardrobe.
 */
#include "MenuFixture.h"
#include "MenuScreenFixture.h"
#include "SampleContent.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"
#include "app/menu/ItemEquip.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/Equip.h"
#include "app/util/Locale.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/TiledImage.h"
#include "platform/skeleton/SkeletonDisplay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollContainer.h"
#include "platform/ui/TabBar.h"
#include "platform/vector/PackRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// How many pixels of a rectangle differ between two pictures of the same size.
int changed_pixels(vx::Bitmap const& a, vx::Bitmap const& b, int x0, int y0, int x1, int y1)
{
    // The right and lower bounds are exclusive, and the rectangle must lie within both pictures. A
    // pixel counts as one however much or little it differs.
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
        // The same eight items as the outfit in SampleContent, but entered as wardrobe rows
        // numbered 1 to 8, which is what makes the user own them.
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
        // Both are set to the same emoji, so the frame starts on "11" without a change from
        // another one.
        GameState::prev_emoji = GameState::curr_emoji = "11";

        // Comes after the game state above, which the screen is built from.
        build_screen();
        frames(2);
        Dialog::close();
        Menu::exit_welcome_mode();
        // Past the welcome strip's slide and the start's "Editing" notice (1.6 s).
        frames(100);
    }
    // Scrolls the strip until the named tab stands at its start, because a tab outside the view
    // could not be tapped. The name must be one of the strip's items.
    void category(std::string const& name)
    {
        auto const& items = Menu::tab_equip->items();
        auto at = std::find(items.begin(), items.end(), name) - items.begin();
        // A tab is 0.15 of the screen's width. If that width were 720, a tab would take 108 and
        // the one at index 4 would start at 432.
        Menu::tab_equip_container->set_scroll_position(static_cast<float>(at) * WIDTH * 0.15f);
        frames(1);
        tap("tab_equip/" + name);
    }
    // Used as the lower bound of comparisons, so that changes in the menu below the frame are not
    // counted as changes to the avatar.
    int frame_bottom() const { return static_cast<int>(Menu::frame_height()); }
};

}

// Tries on hair the user does not own and cancels it again, then takes shots of two other
// categories.
TEST_F(WardrobeScreenshotTest, TheWardrobeAsTheUserSeesIt)
{
    frame->update_equip();
    tap("tab_bot/equip");
    // Serves as the reference twice: the trial must differ from it and the cancelled state must
    // match it.
    auto hair = shoot("wardrobe_hair.png");
    auto& worn = *vx::TreeSearch::find(stage, "equip_list/10012/selected");
    EXPECT_TRUE(worn.visible());
    auto& thumbnail = dynamic_cast<vx::Image&>(*vx::TreeSearch::find(stage, "equip_list/10013/thumbnail"));
    EXPECT_TRUE(thumbnail.visible()) << "the item's drawing as its thumbnail";
    // The drawing was made into a texture when the list was shown, and the cache holds it by item
    // id. On Android the cache stays empty, as a later test checks.
    EXPECT_TRUE(ItemEquip::cache_texture.contains(10013)) << "kept for the next redraw";

    // One frame after the tap the frame shows the item tried on, under the watermark.
    touches.tap("equip_list/10013");
    frames(1);
    auto tried = shoot("wardrobe_trial_first_frame.png");
    // Restricted to the frame, since the menu changes too when the trial's buttons appear.
    EXPECT_GT(changed_pixels(hair, tried, 0, 0, static_cast<int>(WIDTH), frame_bottom()), 2000)
        << "the avatar wears the new hair";
    EXPECT_TRUE(EmojiFrame::watermark->visible());
    frames(30);
    shoot("wardrobe_trial.png");

    tap("group_buy/cancel");
    auto back = shoot("wardrobe_cancelled.png");
    EXPECT_FALSE(EmojiFrame::watermark->visible());
    // Allows a few stray pixels but far fewer than the 2000 that a change of hair must exceed.
    EXPECT_LT(changed_pixels(hair, back, 0, 0, static_cast<int>(WIDTH), frame_bottom()), 50) << "the worn outfit again";

    category("top");
    shoot("wardrobe_top.png");
    category("diving");
    shoot("wardrobe_diving.png");
}

TEST_F(WardrobeScreenshotTest, AThumbnailKeepsNoCopyOfItsPixelsAndComesBackAfterALostContext)
{
    tap("tab_bot/equip");
    auto& thumbnail = dynamic_cast<vx::Image&>(*vx::TreeSearch::find(stage, "equip_list/10013/thumbnail"));
    ASSERT_TRUE(thumbnail.texture());
    // With no copy of its pixels in memory, the texture cannot simply be uploaded again after a
    // loss and has to be drawn anew.
    EXPECT_EQ(thumbnail.texture()->kept_bytes(), 0u);
    // Measured before the loss and used for both pictures, so the cell must also come back in the
    // same place.
    auto cell = vx::TreeSearch::find(stage, "equip_list/10013")->bounds_in(stage);
    auto before = shoot("wardrobe_before_loss.png");

    // Replaces the graphics context, and with it what had been stored on the graphics card.
    context.recreate();
    auto after = shoot("wardrobe_after_loss.png");
    int changed = changed_pixels(before, after, static_cast<int>(cell.x), static_cast<int>(cell.y),
        static_cast<int>(cell.x + cell.width), static_cast<int>(cell.y + cell.height));
    EXPECT_EQ(changed, 0) << "the thumbnail drawn again from its item";
}

TEST_F(WardrobeScreenshotTest, TheEditorsSkinTones)
{
    // The edit state is complete before the tab is opened: edit mode is on, the place "pe" holds
    // player 7, and that place is the selected one.
    Menu::bEditMode = true;
    GameState::config_players["pe"] = "7";
    Menu::current_selected_player = "pe";
    Menu::btn_gender->set_enabled(true);
    tap("tab_bot/equip");
    Menu::set_equip_collection(Menu::collection_edit);
    frames(30);
    shoot("wardrobe_edit_skin.png");
    // SetUp() gives the player skin 1, so the cell with id 1 is the one that must be marked.
    auto& first = *vx::TreeSearch::find(stage, "equip_list/1/selected");
    EXPECT_TRUE(first.visible()) << "the player's skin is marked";
    EXPECT_EQ(Menu::equip_list->items().size(), 5u);
}

TEST_F(WardrobeScreenshotTest, OnAndroidEachCellMakesItsOwnThumbnailAtEveryRedraw)
{
    // Empties the cache that building the screen may have filled, so anything found in it later
    // was put there after the platform changed.
    ItemEquip::cache_texture.clear();
    Common::os = Common::ANDROID;
    tap("tab_bot/equip");
    EXPECT_TRUE(ItemEquip::cache_texture.empty());
    auto& thumbnail = dynamic_cast<vx::Image&>(*vx::TreeSearch::find(stage, "equip_list/10013/thumbnail"));
    auto before = thumbnail.texture();
    ASSERT_TRUE(before);
    // Redraws by hand, without a change of item. A new texture afterwards shows that the thumbnail
    // was made again rather than reused.
    static_cast<ItemEquip*>(Menu::equip_list->renderers().front())->update_buttons();
    frames(1);
    EXPECT_NE(thumbnail.texture(), before);
    EXPECT_TRUE(ItemEquip::cache_texture.empty());

    // The second half repeats the check for skin tones, which have static pictures that could have
    // been shared by mistake.
    Menu::bEditMode = true;
    GameState::config_players["pe"] = "7";
    Menu::current_selected_player = "pe";
    Menu::set_equip_collection(Menu::collection_edit);
    frames(2);
    auto& swatch = dynamic_cast<vx::Image&>(*vx::TreeSearch::find(stage, "equip_list/2/thumbnail"));
    EXPECT_TRUE(swatch.visible()) << "the skin tone drawn from the pack";
    EXPECT_NE(swatch.texture(), pictures.at("equip_skin_2")) << "not the shared static picture";
}

TEST_F(WardrobeScreenshotTest, TheCategoryStripRestsOnWholeTabsAndShowsATappedTabWhole)
{
    tap("tab_bot/equip");
    // The same share of the screen's width that category() uses for a tab.
    float tab = WIDTH * 0.15f;
    auto& strip = *Menu::tab_equip_container;
    auto box = strip.bounds_in(stage);
    // The middle of the strip's height, used for the drag and for the later tap.
    float y = static_cast<float>(box.y + box.height / 2);

    // A slow drag of two and a half tabs, released: the strip rests with a whole tab at its start.
    touches.press({ 600, y });
    // Twenty steps of an eighth of a tab, with six frames after each, make the drag slow enough to
    // end without a fling.
    for (int step = 1; step <= 20; ++step) {
        touches.move({ 600 - tab * 2.5f * static_cast<float>(step) / 20, y });
        frames(6);
    }
    touches.release({ 600 - tab * 2.5f, y });
    // Gives the strip time to glide to its resting place before the position is read.
    frames(120);
    auto rested = shoot("wardrobe_strip_rested.png");
    float position = strip.scroll_position();
    // Needed beside the next check, because a strip that had not moved at all would also rest on a
    // whole tab.
    EXPECT_GT(position, 0);
    // With tabs 108 wide, a position of 216 leaves 0 and passes, while 270 leaves 54 and fails.
    EXPECT_NEAR(std::fmod(position, tab), 0, 0.5f) << position;
    // Nothing of the strip reaches over the gender button.
    auto gender = Menu::btn_gender->bounds_in(stage);
    // The strip's contents now differ from the rested shot, so equal pixels over the gender button
    // show that no tab is drawn across it.
    strip.scroll_to_start();
    frames(2);
    auto start = shoot("wardrobe_strip_start.png");
    EXPECT_LT(changed_pixels(rested, start, static_cast<int>(gender.x), static_cast<int>(gender.y),
                  static_cast<int>(gender.right()) - 1, static_cast<int>(gender.bottom()) - 1),
        20);

    // The tab half shown at the strip's far edge comes whole into view when tapped.
    int visible_tabs = static_cast<int>(strip.control_width() / tab);
    // Relies on the strip standing at its start. If it had room for 5.5 tabs, the division would
    // give 5, and index 5 is the sixth tab, the one cut in half.
    std::string const& cut = Menu::tab_equip->items()[static_cast<std::size_t>(visible_tabs)];
    // Four pixels inside the strip's right edge, which lands on the part of the cut tab that
    // shows.
    touches.tap(vx::Point { static_cast<float>(box.right()) - 4, y });
    frames(30);
    EXPECT_EQ(Menu::tab_equip->items()[static_cast<std::size_t>(Menu::tab_equip->selected_index())], cut);
    auto& cell = *vx::TreeSearch::find(stage, "tab_equip/" + cut);
    auto shown = cell.bounds_in(stage);
    // Half a pixel of tolerance absorbs rounding in the scroll position.
    EXPECT_LE(shown.right(), box.right() + 0.5) << "the tapped tab is in full view";
    EXPECT_GE(shown.x, box.x - 0.5);
}

TEST_F(WardrobeScreenshotTest, FaceItemsSitOnAFaceAndOnlyWhatCostsCarriesABadge)
{
    tap("tab_bot/equip");
    category("eyes");
    auto eyes = shoot("wardrobe_eyes.png");
    int faces = 0;
    for (auto* renderer : Menu::equip_list->renderers()) {
        auto& cell = *renderer;
        // The cell's own data says which item it shows, so the checks below fit whatever the
        // sample catalogue lists under eyes.
        auto const* equip = cell.data().get<Equip>();
        ASSERT_TRUE(equip);
        SCOPED_TRACE(equip->id);
        auto& face = *vx::TreeSearch::find(cell, "face");
        auto& thumbnail = *vx::TreeSearch::find(cell, "thumbnail");
        auto& badge = *vx::TreeSearch::find(cell, "price");
        EXPECT_TRUE(face.visible());
        // Counted so that the check after the loop fails if the list is empty and the loop body
        // did not run.
        faces += face.visible();
        // The eyes lie inside the face, in its upper half, and the badge stays clear of them.
        auto head = face.bounds_in(stage);
        auto drawn = thumbnail.bounds_in(stage);
        // For a face at y 100 and 100 high, the drawing must start below 130 and end above 175.
        EXPECT_GE(drawn.x, head.x);
        EXPECT_LE(drawn.right(), head.right());
        EXPECT_GT(drawn.y, head.y + head.height * 0.3);
        EXPECT_LT(drawn.bottom(), head.y + head.height * 0.75);
        // An item that costs nothing has no badge, nor has one with a price that the user owns. A
        // price on an item not in the inventory shows it.
        EXPECT_EQ(badge.visible(), equip->zeny > 0 && !GameState::me->inventory.contains(equip->id))
            << "a badge only for what costs and is not owned";
        if (badge.visible()) {
            EXPECT_LT(drawn.bottom(), badge.bounds_in(stage).y);
        }
    }
    EXPECT_GT(faces, 3);
    // A face shows where the cell would be empty around a small drawing.
    auto& first = *Menu::equip_list->renderers().front();
    auto head = vx::TreeSearch::find(first, "face")->bounds_in(stage);
    // Centred and 30 percent down the face, which is above the eyes because the loop requires them
    // to start lower. The panel's blue is 28 away from the skin's, well beyond the limit of 10.
    auto skin = eyes.pixel(static_cast<int>(head.x + head.width / 2), static_cast<int>(head.y + head.height * 0.3));
    // Blue tells the lightest skin (0xFDE7D6) from the panel (0xF4EEF2).
    EXPECT_LT(std::abs(static_cast<int>(skin >> 8 & 0xFF) - 0xD6), 10) << "the skin of the face, not the panel";
}

TEST_F(WardrobeScreenshotTest, TheEditorNamesWhatWasChosenAndTheFirstAvatarSaysWhatItIsFor)
{
    // The pending status and the filled place "pe" are set before character_creation_mode() opens
    // the editor for a first avatar.
    GameState::me->status = "pending";
    GameState::config_players["pe"] = "7";
    Menu::character_creation_mode();
    frames(30);
    auto create = shoot("wardrobe_create.png");
    auto& intro = *vx::TreeSearch::find(stage, "edit_container/edit_intro");
    ASSERT_TRUE(intro.visible());
    auto& hint = dynamic_cast<vx::Label&>(*vx::TreeSearch::find(intro, "hint"));
    EXPECT_EQ(dynamic_cast<vx::Label&>(*vx::TreeSearch::find(intro, "title")).text(), "Create your avatar");
    EXPECT_NE(hint.text().find("“Edit Character”"), std::string::npos) << hint.text();
    // Beside the avatar, not over it.
    auto avatar = Menu::edit_mannequin->display()->bounds_in(stage);
    // The hint must end left of the avatar, and the whole intro must end above the menu.
    EXPECT_LT(hint.bounds_in(stage).right(), avatar.x);
    EXPECT_LT(intro.bounds_in(stage).bottom(), Menu::frame_height());

    // A skin tone has no catalogue name to show, so its text is made from the number of the tone.
    tap("equip_list/3");
    EXPECT_EQ(Menu::edit_text->text(), "Skin tone 3");
    category("hair");
    tap("equip_list/10090");
    EXPECT_EQ(Menu::edit_text->text(), "Brown long hair") << "the item's name, not its number";
    // The language changes while the editor is open, so the next tap must take the item's name in
    // the new language.
    Locale::change("jp");
    tap("equip_list/10002");
    EXPECT_EQ(Menu::edit_text->text(), Assets::eq_list.find(10002)->name_jp_JP);
    shoot("wardrobe_create_named.png");

    // Leaving the editor has to hide the intro, or it would remain over the ordinary frame.
    Menu::exit_edit_mode(0);
    EXPECT_FALSE(intro.visible()) << "only the first avatar's screen has it";
}
