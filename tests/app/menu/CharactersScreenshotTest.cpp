/*
 * Drives the characters tab, the friend picker, the edit screen and the pop-up pages by taps,
 * saves a screenshot at each stage and checks single pixels of those shots. The fixture first
 * fills GameState with two players, standing in p1 and p2, and five friends, then queues a reply
 * for each picture address, and only after that builds the screen. Pixels are cut down to 24-bit
 * colours by rgb and compared through distance, with a tolerance where scaling or blending may
 * shift a colour. A shot is a copy, so it can be read after the screen has moved on.
 */
#include "MenuFixture.h"
#include "MenuScreenFixture.h"
#include "SampleContent.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"
#include "app/menu/Dialog.h"
#include "app/menu/DialogLanguage.h"
#include "app/menu/ImageProfile.h"
#include "app/menu/MenuEditFlow.h"
#include "app/menu/MenuPaxTab.h"
#include "app/menu/PopUpScreen.h"
#include "platform/ui/Button.h"
#include "platform/ui/GroupedList.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"
#include "platform/vector/PackRegistry.h"

#include <gtest/gtest.h>

namespace {

// The characters tab, its picker and the edit screen on a phone-sized stage with the sample
// content, written to build/<dir>/screenshots.
struct CharactersScreenshotTest : MenuScreenFixture {

    void SetUp() override
    {
        // Comes first because player() looks up each item in the catalogue and social_record reads
        // picture files of the sample content.
        load_sample_content();

        me = player("7", "100001", "Aiko Tanaka", 1, { 10012, 10020, 10084, 10080, 10070, 10183, 10139, 10144 });
        me->zeny = 1250;
        me->status = "player";
        auto mate = player("8", "100002", "Ben Carter", 0, { 10057, 10080, 10084, 10163, 10180, 10181 });
        GameState::player_id = "7";
        GameState::fb_id = "100001";
        GameState::me = me;
        // A place is kept in two maps, one with the player id and one with the social id. Both are
        // filled for p1 and p2 so that they name the same person.
        GameState::config_players["p1"] = "7";
        GameState::config_fb_players["p1"] = "100001";
        GameState::config_players["p2"] = "8";
        GameState::config_fb_players["p2"] = "100002";
        GameState::prev_emoji = "11";
        GameState::fb_me = social_record("100001", "Aiko Tanaka", true);
        for (auto const& [id, name, installed] :
            std::initializer_list<std::tuple<char const*, char const*, bool>> { { "100002", "Ben Carter", true },
                { "100003", "Chloé Dubois", true }, { "100004", "Дмитрий Орлов", false },
                { "100005", "山田 花子", false }, { "100006", "สมชาย ใจดี", true } })
            GameState::fb_friend_list[id] = social_record(id, name, installed);

        // The screen is built last, on the players, places and friends set above; settle then lets
        // the first pictures arrive.
        build_screen();
        settle();
    }
    // Makes a player record and files it in config_list under its id. The returned pointer shares
    // that record, so what a test changes through `me` is what the menu sees.
    std::shared_ptr<PlayerConfig> player(std::string const& id, std::string const& portal_id, std::string const& name,
        int gender, std::vector<std::int64_t> const& outfit)
    {
        auto record = std::make_shared<PlayerConfig>(nlohmann::json { { "player_data",
            { { "player_id", id }, { "portal_id", portal_id }, { "name", name }, { "portal_name", name },
                { "gender", gender }, { "skin", 1 } } } });
        PlayerConfig::Preset preset;
        // The catalogue gives the type under which an item is worn. An id it does not know is
        // skipped without a failure, and of two items with the same type the later one wins.
        for (auto item : outfit)
            if (auto const* equip = Assets::eq_list.find(item))
                preset[equip->type] = item;
        // Both presets start equal but are held apart, so an edit has to be made in each of them.
        record->presets["casual"] = record->presets["preview"] = preset;
        GameState::config_list[id] = record;
        return record;
    }
    nlohmann::json social_record(std::string const& id, std::string const& name, bool installed)
    {
        // The address has to be the same text in the queued replies and in the record's picture
        // url, as the replies are handed out by address.
        std::string address = "http://127.0.0.1:9/social/pictures/" + id + ".png";
        auto bytes = SampleContent::read(SampleContent::folder() / "social" / "pictures" / (id + ".png"));
        // Every picture view downloads on its own until one has arrived.
        for (int i = 0; i < 4; ++i)
            http.queue(address, vx::HttpResult::reply(200, std::string(bytes.begin(), bytes.end())));
        return { { "id", id }, { "name", name }, { "installed", installed },
            { "picture", { { "data", { { "url", address } } } } } };
    }
    // Four rounds of 2 frames and 8 passes of the loop: a reply that lands in one round can be
    // drawn, or can lead to another request, in the next. One long wait of either kind would not
    // let the two take turns.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            frames(2);
            for (int j = 0; j < 8; ++j)
                loop.run_pending();
        }
    }
    // Each tap here also lets the picture downloads and server replies land.
    void tap(std::string_view path)
    {
        // The qualified name calls the base fixture's tap; without it this function would call
        // itself without end.
        MenuScreenFixture::tap(path);
        settle();
    }
    // Bitmap pixels carry alpha in the lowest byte, so a shift by 8 turns 0xRRGGBBAA into
    // 0xRRGGBB.
    static std::uint32_t rgb(std::uint32_t rgba) { return rgba >> 8; }
    // How many pixels of the frame's part of the screen differ between two shots.
    static int frame_pixels_differing(vx::Bitmap const& a, vx::Bitmap const& b)
    {
        // Stops at the frame's height, so that changes in the panels below it are not counted.
        int differing = 0;
        for (int y = 0; y < static_cast<int>(Menu::frame_height()); ++y)
            for (int x = 0; x < static_cast<int>(WIDTH); ++x)
                differing += rgb(a.pixel(x, y)) != rgb(b.pixel(x, y));
        return differing;
    }

    std::shared_ptr<PlayerConfig> me;
};

}

TEST_F(CharactersScreenshotTest, TheCharactersTabThePickerAndTheEditScreen)
{
    ASSERT_TRUE(Menu::edit_mannequin) << "the sample content has the skeleton pack";
    shoot("characters_welcome.png");

    tap("tab_emoji/2");
    tap("emoji_list/41");
    frame->update_equip();
    tap("tab_bot/pax");
    auto tab = shoot("characters_tab.png");
    auto box = vx::TreeSearch::find(stage, "panel_pax/places/picture_p2")->bounds_in(stage);
    // Samples the middle of the picture's box. If the picture had not loaded, the panel's own
    // colour would show through there.
    auto middle = rgb(tab.pixel(static_cast<int>(box.x + box.width / 2), static_cast<int>(box.y + box.height / 2)));
    EXPECT_NE(middle, MenuPaxTab::PANEL) << "the friend's picture shows in p2";
    EXPECT_FALSE(dynamic_cast<ImageProfile&>(*vx::TreeSearch::find(stage, "panel_pax/places/picture_p3")).source())
        << "p3 is not in this emoji";

    tap("panel_pax/places/p2");
    shoot("characters_picker.png");
    // Typed in small letters while the friend's name starts with a capital. The one friend it
    // matches does not have the app, so a single group is left in the list.
    Menu::pax_search->set_text("дми");
    settle();
    shoot("characters_picker_search.png");
    EXPECT_EQ(Menu::pax_list->groups().size(), 1u);
    Menu::pax_search->set_text("nobody of that name");
    settle();
    shoot("characters_picker_nobody.png");
    EXPECT_TRUE(vx::TreeSearch::find(stage, "pax_container/nobody")->visible());
    tap("pax_container/btn_close");

    // The wardrobe names the friend it dresses; a three-person emoji's empty place asks for one.
    Menu::change_current_player("p2");
    tap("tab_bot/equip");
    // Long enough for the notice that a change of player slides in to be gone before the shot.
    frames(120);
    shoot("characters_wardrobe_friend.png");
    EXPECT_TRUE(vx::TreeSearch::find(stage, "panel_equip/whose")->visible());
    tap("tab_bot/emoji");
    tap("tab_emoji/3");
    tap("emoji_list/51");
    tap("tab_bot/pax");
    frames(120);
    shoot("characters_empty_place.png");
    EXPECT_TRUE(vx::TreeSearch::find(stage, "emoji_frame/hint_p3")->visible());
    EXPECT_TRUE(vx::TreeSearch::find(stage, "panel_pax/places/hint_p3")->visible());
    // A brace left in the caption would mean that a placeholder was not replaced, which can happen
    // when a place has no name to put in.
    auto caption = EmojiFrame::caption->text();
    EXPECT_EQ(caption.find('{'), std::string::npos) << caption;
    tap("tab_bot/emoji");
    tap("tab_emoji/2");
    tap("emoji_list/41");
    tap("tab_bot/pax");
    // Taken anew after going back to the two-person emoji: this shot is the reference for both the
    // edit screen and the frame after the edit.
    tab = shoot("characters_tab_again.png");

    // What the drawer's "Edit Character" does once the own player is loaded.
    Menu::bEditMode = true;
    Menu::enter_edit_mode();
    Menu::change_current_player("pe");
    frames(20);
    auto edit = shoot("characters_edit.png");
    EXPECT_TRUE(Menu::edit_container->visible());
    EXPECT_FALSE(frame->visible());
    // One pixel in the middle of the frame is enough here, because the edit area has to cover what
    // the earlier shot shows at that point.
    EXPECT_NE(rgb(edit.pixel(static_cast<int>(WIDTH / 2), static_cast<int>(Menu::frame_height() * 0.5f))),
        rgb(tab.pixel(static_cast<int>(WIDTH / 2), static_cast<int>(Menu::frame_height() * 0.5f))))
        << "the edit area covers the frame";

    // What was changed in the editor shows in the frame once the editor is left.
    for (auto const* preset : { "casual", "preview" })
        std::erase_if(me->presets[preset], [](auto const& worn) { return worn.second == 10183; });
    Menu::exit_edit_mode(Menu::TAB_PAX);
    frames(20);
    // Item 10183 was taken out of both presets above, behind the menu's back, so leaving the
    // editor has to dress the frame's avatar again. More than 100 changed pixels rules out a stray
    // difference.
    EXPECT_GT(frame_pixels_differing(shoot("characters_after_edit.png"), tab), 100);
}

namespace {

// The largest difference in one channel, not the sum. For 0xFF0000 and 0xF00510 the channels
// differ by 15, 5 and 16, so the result is 16. It takes colours without alpha, as rgb returns
// them.
int distance(std::uint32_t a, std::uint32_t b)
{
    int most = 0;
    // Each channel becomes an int before the subtraction; with unsigned values a smaller minus a
    // larger one would wrap around to a huge number.
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

// A pack picture's colour at (u, v) of its size.
std::uint32_t picture_colour(std::string const& name, float u, float v)
{
    // u and v are fractions from 0 up to but not including 1: a picture 200 wide gives column 16
    // for u = 0.08, while u = 1 would ask for a column past the last.
    auto bitmap = vx::PackRegistry::picture_bitmap(name + "::png");
    return bitmap->pixel(static_cast<int>(static_cast<float>(bitmap->width()) * u),
               static_cast<int>(static_cast<float>(bitmap->height()) * v))
        >> 8;
}

}

TEST_F(CharactersScreenshotTest, TheSelectedPlaceStandsOutAndPicturesTakeTheButtonsShape)
{
    tap("tab_emoji/2");
    tap("emoji_list/41");
    frame->update_equip();
    tap("tab_bot/pax");
    ASSERT_EQ(Menu::current_selected_player, "p1");
    auto tab = shoot("characters_places.png");

    // Left of the label, where only the button's face shows.
    auto face_at = [&](std::string const& place) {
        // Reads the point at 8 percent of the width and half the height. The expected colour is
        // taken from the pack picture at the same fractions, so the button's size on screen does
        // not matter.
        auto box = Menu::pax_edit_button.at(place)->bounds_in(stage);
        return rgb(tab.pixel(static_cast<int>(box.x + box.width * 0.08f), static_cast<int>(box.y + box.height / 2)));
    };
    // The tolerance of 24 in each channel leaves room for the scaling of the picture to the
    // button.
    EXPECT_LT(distance(face_at("p1"), picture_colour("btn_pax_selected", 0.08f, 0.5f)), 24)
        << "the selected place's Edit button is the strong one";
    EXPECT_LT(distance(face_at("p2"), picture_colour("btn_pax_edit_off", 0.08f, 0.5f)), 24)
        << "the other places keep the plain one";

    // The picture's corner shows the rounded button under it, as with no picture at all.
    auto box = vx::TreeSearch::find(stage, "panel_pax/places/picture_p2")->bounds_in(stage);
    // Two pixels inside the box: near enough to the corner that a picture with square corners
    // would cover this point.
    int corner_x = static_cast<int>(box.x) + 2;
    int corner_y = static_cast<int>(box.y) + 2;
    auto& picture = dynamic_cast<ImageProfile&>(*vx::TreeSearch::find(stage, "panel_pax/places/picture_p2"));
    // Hiding the picture gives a second shot to compare with at the same points. The corner has to
    // stay the same and the middle has to change; either check alone would also pass with a
    // missing or a square picture.
    picture.set_visible(false);
    frames(1);
    auto bare = shoot("characters_places_bare.png");
    EXPECT_LT(distance(rgb(tab.pixel(corner_x, corner_y)), rgb(bare.pixel(corner_x, corner_y))), 6);
    auto middle_x = static_cast<int>(box.x + box.width / 2);
    auto middle_y = static_cast<int>(box.y + box.height / 2);
    EXPECT_GT(distance(rgb(tab.pixel(middle_x, middle_y)), rgb(bare.pixel(middle_x, middle_y))), 24)
        << "the picture itself shows";
}

TEST_F(CharactersScreenshotTest, EveryPopUpHasOneLook)
{
    tap("tab_emoji/2");
    tap("emoji_list/41");
    tap("tab_bot/pax");
    tap("panel_pax/places/p2");
    auto picker = shoot("characters_picker_header.png");
    // Measured while the picker is open; its pixels are read from the shot later, when the picker
    // is long closed.
    auto picker_close = vx::TreeSearch::find(stage, "pax_container/btn_close")->bounds_in(stage);
    tap("pax_container/btn_close");
    DialogLanguage::show();
    frames(2);
    auto language = shoot("language_header.png");
    auto language_close = vx::TreeSearch::find(stage, "dialog_language/close")->bounds_in(stage);
    DialogLanguage::close();

    // On the band right of the title, and at the close buttons' corners, outside their round face.
    int band_y = static_cast<int>(HEIGHT / 30);
    auto header = rgb(picker.pixel(static_cast<int>(WIDTH * 0.9f), band_y));
    EXPECT_LT(distance(header, PopUpScreen::HEADER), 4);
    EXPECT_LT(distance(rgb(language.pixel(static_cast<int>(WIDTH * 0.9f), band_y)), header), 4)
        << "the language page's bar is the picker's";
    // One pixel inside the button's box. The wider limit of 40 used with it allows for the soft
    // edge of the round face, while a square button would put its own colour there.
    auto corner = [](vx::Bitmap const& shot, vx::Rect const& box) {
        return rgb(shot.pixel(static_cast<int>(box.x) + 1, static_cast<int>(box.y) + 1));
    };
    EXPECT_LT(distance(corner(picker, picker_close), header), 40) << "a round close button, not a square";
    EXPECT_LT(distance(corner(language, language_close), header), 40) << "a round close button, not a square";

    // The message box: a plain white panel with no empty title band at its top.
    Dialog::show("Hello");
    frames(2);
    auto message = shoot("message_panel.png");
    // The panel takes 0.4 of the height and is centred, so its top lies at 0.3: with a height of
    // 1000 that is (1000 - 400) / 2 = 300. The loop then samples 12, 16, 20 and 24 pixels below
    // it.
    int panel_top = static_cast<int>((HEIGHT - HEIGHT * 0.4f) / 2);
    for (int y = panel_top + 12; y < panel_top + 28; y += 4)
        EXPECT_LT(distance(rgb(message.pixel(static_cast<int>(WIDTH / 2), y)), 0xFFFFFF), 12) << "at " << y;
    Dialog::close();
}
