/*
 * Gives a test the menu on a stage whose time moves only when the test advances it, with helpers
 * to tap, look things up and read the grid. A test normally calls own_player, then make_menu, and
 * then alternates tap or run with checks. Much of the menu's state is static, so the fixture
 * resets it both when it is built and when it goes. The grid and bar helpers read that static
 * state and need make_menu to have run.
 */
#pragma once

#include "../network/AppServices.h"

#include "app/menu/BuyBar.h"
#include "app/menu/ItemEmoji.h"
#include "app/menu/Menu.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "platform/codec/Bitmap.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/Control.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/List.h"
#include "platform/ui/SimpleScrollBar.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/TreeSearch.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The menu on a headless stage over the app's test doubles, inside the root's drawer shell,
// with plain pictures for every static picture it asks for.
class MenuFixture {
public:
    // Length of one stage step in seconds, sixty to the second; run() converts durations with it.
    static constexpr double FRAME = 1.0 / 60;
    static constexpr float WIDTH = AppServices::WIDTH;
    static constexpr float HEIGHT = AppServices::HEIGHT;

    MenuFixture()
    {
        // Menu and ItemEmoji keep class-level state that outlives a single test, so whatever an
        // earlier one left is cleared before anything is made.
        Menu::reset();
        ItemEmoji::reset();
        pictures = plain_pictures();
        GameState::prev_emoji = "11";
    }
    ~MenuFixture()
    {
        // The drawers are null when a test never called make_menu. Otherwise they leave the stage
        // while it still exists: this body runs before the members, app among them, are destroyed.
        if (drawers)
            drawers->remove_from_parent();
        Menu::reset();
        ItemEmoji::reset();
    }
    // The menu's callbacks capture this and the touch driver is bound to this object's stage, so a
    // copy would point into the original.
    MenuFixture(MenuFixture const&) = delete;
    MenuFixture& operator=(MenuFixture const&) = delete;

    // A plain picture for every static picture the menu and its dialogs ask for.
    static StaticPictures plain_pictures()
    {
        StaticPictures pictures;
        for (auto const* name : { "tab_bot_off", "tab_bot_on", "tab_bot_emoji_off", "tab_bot_emoji_on",
                 "tab_bot_pax_off", "tab_bot_pax_on", "tab_bot_equip_off", "tab_bot_equip_on", "tab_bot_done_off",
                 "tab_bot_done_on", "subm_edit_off", "subm_edit_on", "subm_language_off", "subm_language_on",
                 "subm_logout_off", "subm_logout_on", "subm_delete_off", "subm_delete_on", "loading_profile_pic",
                 "btn_subm", "ico_zeny", "add_zeny_tile", "add_zeny_end", "btn_tick", "btn_green_off", "btn_green_on",
                 "btn_red_off", "btn_red_on", "btn_cross", "tab_equip_base", "tab_emoji_1_off", "tab_emoji_1_on",
                 "tab_emoji_2_off", "tab_emoji_2_on", "tab_emoji_3_off", "tab_emoji_3_on", "emoji_thumb_selected",
                 "emoji_thumb_current", "ico_item_zeny_base", "ico_item_zeny", "edit_bg", "scrollbar", "popup_bg",
                 "btn_close_off", "btn_close_on", "btn_done_off", "btn_done_on", "ico_checkbox", "ico_checkbox_tick",
                 "btn_pax_on", "btn_pax_off", "ico_change", "btn_pax_edit_off", "btn_pax_edit_on", "btn_pax_selected",
                 "search_bar", "ico_search", "watermark", "ico_facebook", "ico_line", "ico_gallery", "ico_recent_off",
                 "ico_recent_on", "ico_favourite_off", "ico_favourite_on" })
            pictures[name] = solid(24, 24, 0x808080FF);
        // The one picture here that differs in size and colour, 30 by 20 and white; the rest are
        // 24 by 24 and grey.
        pictures["tab_equip_on"] = solid(30, 20, 0xFFFFFFFF);
        // The wardrobe's.
        for (std::string const category : { "skin", "hair", "eyebrows", "eyes", "mouth", "facial", "makeup", "top",
                 "bottom", "onepiece", "feet", "accessories", "swimwear", "diving" })
            for (char const* state : { "_off", "_on" })
                pictures["tab_equip_" + category + state] = solid(24, 24, 0x808080FF);
        for (char const* name : { "tab_equip_gender_male_on", "tab_equip_gender_male_off", "tab_equip_gender_female_on",
                 "tab_equip_gender_female_off", "equip_thumb_selected", "equip_thumb_current", "equip_skin_1",
                 "equip_skin_2", "equip_skin_3", "equip_skin_4", "equip_skin_5" })
            pictures[name] = solid(24, 24, 0x808080FF);
        return pictures;
    }

    // Makes a texture of one colour, given as red, green, blue and alpha from the highest byte
    // down: 0x808080FF is opaque mid grey.
    static std::shared_ptr<vx::Texture> solid(int width, int height, std::uint32_t rgba)
    {
        vx::Bitmap bitmap(width, height);
        bitmap.fill(rgba);
        return vx::Texture::from_bitmap(std::move(bitmap));
    }

    // The own player: its balance, status and owned emoji ids, standing in "p1".
    void own_player(std::int64_t zeny, std::string const& status = "player", std::vector<int> const& emoji = {})
    {
        // Each owned id becomes a row of its own: { 12, 13 } gives [{"emoji_id": 12}, {"emoji_id":
        // 13}]. With no ids the list is present but empty.
        nlohmann::json rows = nlohmann::json::array();
        for (int id : emoji)
            rows.push_back({ { "emoji_id", id } });
        auto me = std::make_shared<PlayerConfig>(nlohmann::json {
            { "player_data", { { "player_id", "7" }, { "name", "Aki Sato" }, { "zeny", zeny }, { "status", status } } },
            { "player_emoji", rows } });
        // The same object is stored as the own player and under id "7", so a change made through
        // one is seen through the other. The place "p1" leads to it by way of that id.
        GameState::player_id = "7";
        GameState::me = me;
        GameState::config_list["7"] = me;
        GameState::config_players["p1"] = "7";
    }

    // How often the menu said the user signed out.
    int signed_outs = 0;

    void make_menu()
    {
        group = std::make_shared<vx::Control>();
        group->set_size(WIDTH, HEIGHT);
        drawers = std::make_shared<vx::Drawers>(group);
        // Index 0 puts the shell behind whatever is already on the stage.
        app.stage.add_child_at(drawers, 0);
        // The two callbacks capture this, one to make scroll bars from the pictures, the other to
        // count sign-outs, so the fixture must outlive the menu's use of them.
        menu = std::make_shared<Menu>(Menu::Needs { WIDTH, HEIGHT, *app.layer, app.stage.juggler(), *drawers, pictures,
            [this] { return std::make_shared<vx::SimpleScrollBar>(pictures.at("scrollbar")); },
            [this] { ++signed_outs; } });
        group->add_child(menu);
        frames(1);
    }

    // Steps the stage by hand, with no waiting: sixty frames are one second to the stage however
    // long they take to compute.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            app.stage.advance_frame(FRAME);
    }
    // Adding one half rounds to the nearest frame, so a quotient that lands just below a whole
    // number does not lose one. 0.5 seconds gives 30 frames, 0.4 gives 24.
    void run(double seconds) { frames(static_cast<int>(seconds / FRAME + 0.5)); }

    // The cast gives null both for a path that finds nothing and for an object of another type,
    // and either one throws. The test then fails with the path in the message instead of using a
    // null pointer.
    template<typename T = vx::DisplayObject> T& find(std::string_view path)
    {
        auto* found = dynamic_cast<T*>(vx::TreeSearch::find(app.stage, path));
        if (!found)
            throw std::runtime_error("nothing named " + std::string(path) + " of that kind on the stage");
        return *found;
    }
    // The frame after the touch lets the stage advance once before the test checks the outcome.
    // Longer movements need run() as well.
    void tap(std::string_view path)
    {
        touches.tap(path);
        frames(1);
    }
    // Reads the list's items, not its cells, in the order the grid holds them after tab, search
    // and filter.
    std::vector<std::string> grid_ids() const
    {
        std::vector<std::string> ids;
        for (auto const& item : Menu::emoji_list->items())
            ids.push_back(item.get<Emoji>()->id);
        return ids;
    }
    // Position of an id in the grid as now filtered, or -1 when it is not there: with 14, 12, 11
    // shown, "12" gives 1 and "13" gives -1.
    int grid_index_of(std::string const& id) const
    {
        auto ids = grid_ids();
        auto found = std::find(ids.begin(), ids.end(), id);
        return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
    }
    float bar_y() const { return Menu::group_buy->y(); }
    // The y at which something as tall as the bar ends exactly at the bottom of the stage, to
    // compare with bar_y().
    float raised_y() const { return HEIGHT - Menu::bar_height(); }

    // Declared before the members that use its stage, because members are built in this order and
    // destroyed in reverse: touches takes app.stage in its initialiser.
    AppServices app;
    StaticPictures pictures;
    vx::TouchDriver touches { app.stage };
    std::shared_ptr<vx::Control> group;
    std::shared_ptr<vx::Drawers> drawers;
    std::shared_ptr<Menu> menu;
};
