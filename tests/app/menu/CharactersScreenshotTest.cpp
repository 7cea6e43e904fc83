#include "MenuFixture.h"
#include "MenuScreenFixture.h"
#include "SampleContent.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"
#include "app/menu/ImageProfile.h"
#include "app/menu/MenuEditFlow.h"
#include "app/menu/MenuPaxTab.h"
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
        load_sample_content();

        me = player("7", "100001", "Aiko Tanaka", 1, { 10012, 10020, 10084, 10080, 10070, 10183, 10139, 10144 });
        me->zeny = 1250;
        me->status = "player";
        auto mate = player("8", "100002", "Ben Carter", 0, { 10057, 10080, 10084, 10163, 10180, 10181 });
        GameState::player_id = "7";
        GameState::fb_id = "100001";
        GameState::me = me;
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

        build_screen();
        settle();
    }
    std::shared_ptr<PlayerConfig> player(std::string const& id, std::string const& portal_id, std::string const& name,
        int gender, std::vector<std::int64_t> const& outfit)
    {
        auto record = std::make_shared<PlayerConfig>(nlohmann::json { { "player_data",
            { { "player_id", id }, { "portal_id", portal_id }, { "name", name }, { "portal_name", name },
                { "gender", gender }, { "skin", 1 } } } });
        PlayerConfig::Preset preset;
        for (auto item : outfit)
            if (auto const* equip = Assets::eq_list.find(item))
                preset[equip->type] = item;
        record->presets["casual"] = record->presets["preview"] = preset;
        GameState::config_list[id] = record;
        return record;
    }
    nlohmann::json social_record(std::string const& id, std::string const& name, bool installed)
    {
        std::string address = "http://127.0.0.1:9/social/pictures/" + id + ".png";
        auto bytes = SampleContent::read(SampleContent::folder() / "social" / "pictures" / (id + ".png"));
        // Every picture view downloads on its own until one has arrived.
        for (int i = 0; i < 4; ++i)
            http.queue(address, vx::HttpResult::reply(200, std::string(bytes.begin(), bytes.end())));
        return { { "id", id }, { "name", name }, { "installed", installed },
            { "picture", { { "data", { { "url", address } } } } } };
    }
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
        MenuScreenFixture::tap(path);
        settle();
    }
    static std::uint32_t rgb(std::uint32_t rgba) { return rgba >> 8; }
    // How many pixels of the frame's part of the screen differ between two shots.
    static int frame_pixels_differing(vx::Bitmap const& a, vx::Bitmap const& b)
    {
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
    auto middle = rgb(tab.pixel(static_cast<int>(box.x + box.width / 2), static_cast<int>(box.y + box.height / 2)));
    EXPECT_NE(middle, MenuPaxTab::PANEL) << "the friend's picture shows in p2";
    EXPECT_FALSE(dynamic_cast<ImageProfile&>(*vx::TreeSearch::find(stage, "panel_pax/places/picture_p3")).source())
        << "p3 is not in this emoji";

    tap("panel_pax/places/p2");
    shoot("characters_picker.png");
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
    auto caption = EmojiFrame::caption->text();
    EXPECT_EQ(caption.find('{'), std::string::npos) << caption;
    tap("tab_bot/emoji");
    tap("tab_emoji/2");
    tap("emoji_list/41");
    tap("tab_bot/pax");
    tab = shoot("characters_tab_again.png");

    // What the drawer's "Edit Character" does once the own player is loaded.
    Menu::bEditMode = true;
    Menu::enter_edit_mode();
    Menu::change_current_player("pe");
    frames(20);
    auto edit = shoot("characters_edit.png");
    EXPECT_TRUE(Menu::edit_container->visible());
    EXPECT_FALSE(frame->visible());
    EXPECT_NE(rgb(edit.pixel(static_cast<int>(WIDTH / 2), static_cast<int>(Menu::frame_height() * 0.5f))),
        rgb(tab.pixel(static_cast<int>(WIDTH / 2), static_cast<int>(Menu::frame_height() * 0.5f))))
        << "the edit area covers the frame";

    // What was changed in the editor shows in the frame once the editor is left.
    for (auto const* preset : { "casual", "preview" })
        std::erase_if(me->presets[preset], [](auto const& worn) { return worn.second == 10183; });
    Menu::exit_edit_mode(Menu::TAB_PAX);
    frames(20);
    EXPECT_GT(frame_pixels_differing(shoot("characters_after_edit.png"), tab), 100);
}
