/*
 * Runs the avatar editing flows: it builds the edit area and the notice band once, then switches
 * the menu between its normal look and an edit or create flow. A flow sets its mode flag, calls
 * enter_edit_mode() and selects the place "pe", from which the wardrobe's category set follows.
 * Done and close lead back through exit_edit_mode(), which clears the flags and reselects the
 * player chosen before. The steps share s_state and the menu's state. Server replies arrive later,
 * so their callbacks look at s_state.kit before they touch the menu.
 */
#include "app/menu/MenuEditFlow.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"
#include "app/menu/Dialog.h"
#include "app/menu/MenuKit.h"
#include "app/menu/MenuState.h"
#include "app/menu/MenuWelcome.h"
#include "app/menu/Popup.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "app/util/TextStyles.h"
#include "app/util/network/Network.h"
#include "app/util/network/NetworkData.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/gfx/DelayedCall.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Juggler.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/TiledImage.h"
#include "platform/gfx/Tween.h"
#include "platform/skeleton/SkeletonDisplay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBar.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include <algorithm>

namespace {

constexpr std::uint32_t NOTICE_BAND = 0xE2568F;

// The ids of a record's worn outfit, as the server takes them.
nlohmann::json casual_ids(PlayerConfig const& player)
{
    // Made as an array from the start, so a player without an outfit sends an empty list; a
    // default json value would go out as null.
    nlohmann::json ids = nlohmann::json::array();
    auto casual = player.presets.find("casual");
    if (casual != player.presets.end())
        for (auto const& [type, id] : casual->second)
            ids.push_back(id);
    return ids;
}

// Gives an empty string while fb_me holds no object, so the requests carry a portal_email field
// either way.
std::string own_email()
{
    return GameState::fb_me.is_object() ? vx::Json::text(GameState::fb_me, "email") : std::string();
}

// Tells done_clicked() which save to run. A true result also means GameState::me is set, which
// save_first_avatar() relies on when it dereferences it.
bool pending()
{
    return GameState::me && GameState::me->status == "pending";
}

}

// The header's wardrobe reference is bound to a member of this object. reset() therefore assigns a
// new value to it and never replaces the object itself.
MenuEditFlow::State MenuEditFlow::s_state;

MenuEditFlow::MenuEditFlow(MenuKit& menu_kit, std::shared_ptr<vx::Control> const& welcome_cover)
{
    // The kit has to be stored before anything else, because kit() throws while it is null and the
    // two make steps call it throughout. The cover is needed early too: make_edit_area() hangs the
    // mannequin on it.
    s_state.kit = &menu_kit;
    s_state.cover = welcome_cover;
    s_state.juggler = &kit().juggler();
    if (!GameState::player_id.empty())
        GameState::config_players["pe"] = GameState::player_id;
    make_edit_area();
    make_notice();
}

void MenuEditFlow::make_edit_area()
{
    float width = kit().width();
    // The area is taller than the frame by EDIT_EXTRA, so a frame of 610 gives 660. The wardrobe
    // makes up for the difference through make_room.
    float height = kit().frame_height() + EDIT_EXTRA;
    auto area = std::make_shared<vx::Control>();
    area->set_name("edit_container");
    area->set_size(width, height);
    auto background = std::make_shared<vx::Image>(kit().picture("edit_bg"));
    background->set_width(width);
    background->set_height(height);
    area->add_child(background);

    // Without a factory there is no editing mannequin; redress_mannequin() and lay_out_mannequin()
    // then return at once and the flows run without it.
    if (Assets::mannequin_factory) {
        kit().state().edit_mannequin = std::make_shared<Mannequin>("e");
        kit().state().edit_mannequin->display()->set_name("edit_mannequin");
    }

    auto watermark = std::make_shared<vx::TiledImage>(kit().picture("watermark"), width, height);
    watermark->set_name("edit_watermark");
    watermark->set_alpha(0.06f);
    watermark->set_touchable(false);
    watermark->set_visible(false);
    area->add_child(watermark);
    kit().state().edit_watermark = watermark;

    float text_size = height / 22;
    // The text sits near the lower left corner. With a height of 660 its size is 30, its x is 22
    // and its y is 660 - 54 = 606.
    kit().state().edit_text = std::make_shared<vx::Label>(std::string(), TextStyles::body(text_size, TextStyles::DARK));
    kit().state().edit_text->set_name("edit_text");
    kit().state().edit_text->set_position(height / 30, height - text_size * 1.8f);
    area->add_child(kit().state().edit_text);

    make_intro(*area);

    auto close = std::make_shared<vx::Button>();
    close->set_name("btn_edit_close");
    close->set_skin(vx::ButtonState::Up, kit().picture("btn_close_off"));
    close->set_skin(vx::ButtonState::Down, kit().picture("btn_close_on"));
    float side = kit().bar_height() * 0.6f;
    close->set_size(side, side);
    // The margin follows the button's size: a bar height of 60 gives a side of 36 and a distance
    // of 10.8 from the left and top edges.
    close->set_position(side * 0.3f, side * 0.3f);
    close->set_visible(false);
    close->triggered.connect([] { close_clicked(); });
    area->add_child(close);
    kit().state().btn_edit_close = close;

    area->set_visible(false);
    // Stored before the mannequin is laid out, because lay_out_mannequin() adds it to
    // edit_container when the cover is gone. Dressing comes before the layout, which measures the
    // avatar's bounds.
    kit().state().edit_container = area;
    redress_mannequin();
    lay_out_mannequin(Layout::Welcome);
}

void MenuEditFlow::make_intro(vx::Control& area)
{
    // Left of the avatar, which stands in the middle of the area while it is edited.
    float height = kit().frame_height() + EDIT_EXTRA;
    float margin = height / 30;
    // The margin is taken off the width, so the column ends at 32% of the menu's width. At a width
    // of 1000 and a height of 660 the margin is 22 and the texts are 298 wide, from 22 to 320.
    float width = kit().width() * 0.32f - margin;
    s_state.intro = std::make_shared<vx::Control>();
    s_state.intro->set_name("edit_intro");
    s_state.intro->set_touchable(false);
    s_state.intro->set_visible(false);
    s_state.intro_title = std::make_shared<vx::Label>(std::string(), TextStyles::greeting(height / 14));
    s_state.intro_title->set_name("title");
    s_state.intro_title->set_size(width, 0);
    s_state.intro_title->set_position(margin, height / 8);
    s_state.intro->add_child(s_state.intro_title);
    s_state.intro_hint = std::make_shared<vx::Label>(std::string(), TextStyles::hint(height / 22));
    s_state.intro_hint->set_name("hint");
    s_state.intro_hint->set_size(width, 0);
    s_state.intro_hint->set_x(margin);
    s_state.intro->add_child(s_state.intro_hint);
    area.add_child(s_state.intro);
}

// The texts are set on each showing and not when the labels are made, so they follow the language
// in use at that moment.
void MenuEditFlow::show_intro(bool shown)
{
    s_state.intro->set_visible(shown);
    if (!shown)
        return;
    s_state.intro_title->set_text(Locale::t("Create your avatar"));
    s_state.intro_hint->set_text(
        Locale::s(Locale::t("You can change your look later under “%s”."), Locale::t("Edit Character")));
    auto& title = *s_state.intro_title;
    // The hint's place depends on how tall the title has become in this language, so it is worked
    // out after set_text(). A title at y 80 with a layout height of 100 and a text size of 40 puts
    // the hint at 80 + 100 + 20 = 200.
    s_state.intro_hint->set_y(title.y() + title.layout().height() + title.style().size * 0.5f);
}

void MenuEditFlow::make_notice()
{
    float width = kit().width();
    float height = kit().bar_height() * 0.7f;
    auto band = std::make_shared<vx::Control>();
    band->set_name("group_player");
    band->set_size(width, height);
    band->add_child(std::make_shared<vx::Quad>(width, height, NOTICE_BAND));
    kit().state().text_player = std::make_shared<vx::Label>(std::string(), TextStyles::heading(height * 0.42f));
    kit().state().text_player->set_name("text_player");
    kit().state().text_player->set_size(width, 0);
    band->add_child(kit().state().text_player);
    // The band rests just above the top edge, hidden. run_notice() slides it down to y 0 and back
    // to this place.
    band->set_y(-height);
    band->set_visible(false);
    band->set_touchable(false);
    kit().state().group_player = band;
}

// The owner is tested before the mode: somebody else's avatar gives Friend even during a flow,
// while "new", the avatar being made, goes by the mode as the own one does. An empty id, from a
// place without a player, counts as a friend's unless the own id is empty too.
MenuEditFlow::Categories MenuEditFlow::categories_for(std::string const& player_id)
{
    if (player_id != GameState::player_id && player_id != "new")
        return Categories::Friend;
    if (kit().state().bEditMode)
        return Categories::Edit;
    if (kit().state().bCreateMode)
        return Categories::Create;
    return Categories::Own;
}

void MenuEditFlow::welcome_ended()
{
    // The button is a child of edit_container, so it stays out of sight until a flow shows the
    // container again. The layout call moves the mannequin from the welcome cover into that
    // container, and it disappears with it.
    kit().state().btn_edit_close->set_visible(true);
    kit().state().edit_container->set_visible(false);
    lay_out_mannequin(Layout::Editing);
}

// Measures the avatar unscaled, fits it into the frame, then hangs it on the welcome cover or in
// the edit area. It can be called repeatedly, since it detaches the display and starts again from
// scale 1 each time.
void MenuEditFlow::lay_out_mannequin(Layout layout)
{
    auto const& mannequin = kit().state().edit_mannequin;
    if (!mannequin)
        return;
    auto& display = *mannequin->display();
    display.remove_from_parent();
    // The avatar's own size, fitted into the frame's keeping its proportions.
    display.set_scale(1);
    auto own = display.bounds_in(display);
    // An avatar without extent would make the divisions below meaningless. It has been detached by
    // now and remains so until the next layout.
    if (own.width <= 0 || own.height <= 0)
        return;
    // The smaller ratio wins, so neither side overflows. An avatar of 200 by 400 in a frame of 800
    // by 600 gives min(4, 1.5) = 1.5, which becomes a scale of 1.125 on the welcome screen and
    // 1.35 while editing.
    float fit = std::min(kit().width() / own.width, kit().frame_height() / own.height);
    float share = layout == Layout::Welcome ? 0.75f : 0.9f;
    float scale = fit * share;
    float height = own.height * scale;
    float centre_x = layout == Layout::Welcome ? kit().width() * 0.75f : kit().width() / 2;
    // Mirrored while editing, so that it faces the wardrobe's pictures.
    display.set_scale_x(layout == Layout::Welcome ? scale : -scale);
    display.set_scale_y(scale);
    float own_centre_x = own.x + own.width / 2;
    float own_centre_y = own.y + own.height / 2;
    // Moves the avatar's own centre onto centre_x, using the signed scale so that the mirrored
    // case works as well. With an own centre of 100, a scale of -1.35 and a centre_x of 400, x
    // becomes 400 + 135 = 535, and the centre lands at 535 - 135 = 400.
    display.set_x(centre_x - display.scale_x() * own_centre_x);
    // The centre lies at 0.7 of the drawn height below the parent's top: an avatar drawn 540 high
    // has its centre at 378 and its top at 108.
    display.set_y(height * 0.7f - scale * own_centre_y);
    display.set_touchable(false);
    auto cover = s_state.cover.lock();
    if (layout == Layout::Welcome && cover)
        cover->add_child(mannequin->display());
    else
        kit().state().edit_container->add_child_at(mannequin->display(), 1);
}

// A failure to dress the avatar is logged and swallowed, so the constructor and the selection of
// "pe" carry on with the mannequin as it is.
void MenuEditFlow::redress_mannequin()
{
    if (!kit().state().edit_mannequin)
        return;
    try {
        kit().state().edit_mannequin->update_equip();
    } catch (std::exception const& error) {
        vx::Log::warning(std::string("the editing avatar could not be dressed: ") + error.what());
    }
}

// Makes a place the current one and brings the wardrobe, the avatars and the notice into line with
// it. The mode flags and the entry in config_players must be set beforehand, because the category
// set is derived from both.
void MenuEditFlow::change_current_player(std::string const& id)
{
    kit().state().current_selected_player = id;
    auto placed = GameState::config_players.find(id);
    kit().state().current_selected_player_id
        = placed != GameState::config_players.end() ? placed->second : std::string();

    auto set = categories_for(kit().state().current_selected_player_id);
    bool changed = wardrobe.set_categories && wardrobe.set_categories(set);
    bool own_or_friend = set == Categories::Own || set == Categories::Friend;
    // When the set was replaced, set_categories has refilled the grid already. Going from one
    // friend to another keeps the set, so the grid has to be refilled here to show the other
    // player's items.
    if (!changed && own_or_friend && !kit().state().bEditMode && !kit().state().bCreateMode && wardrobe.refill)
        wardrobe.refill();

    // "pe" is the place being edited and is shown by the editing mannequin, so that one is dressed
    // again; for other places the character buttons are updated.
    if (id != "pe")
        kit().update_pax_buttons();
    else
        redress_mannequin();

    if (auto const* player = GameState::player_at(id)) {
        if (wardrobe.show_gender)
            wardrobe.show_gender(player->gender);
        show_notice(Locale::s(Locale::t("Editing %s"), player->portal_name));
    }
}

void MenuEditFlow::show_notice(std::string const& text)
{
    auto* band = kit().state().group_player.get();
    auto& juggler = kit().juggler();
    // A band without tweens is at rest above the edge, so the new text can start at once.
    if (!juggler.has_tweens_of(band)) {
        run_notice(text);
        return;
    }
    // The notice still on its way goes up first.
    juggler.remove_tweens_of(band);
    juggler.tween(band, NOTICE_SLIDE_SECONDS, vx::Transitions::ease_out)
        .move_to(*band, 0, -band->explicit_height())
        .on_complete([text] {
            // The text is exchanged after the old notice has slid out, so it does not change in
            // view. The label may have been released by then, hence the test.
            if (kit().state().group_player)
                run_notice(text);
        });
}

// Plays one notice: 0.3 seconds down, 1 second at rest, 0.3 seconds up, 1.6 seconds in all. The
// callbacks hold a bare pointer to the band, which must therefore outlive its tweens; reset()
// removes them.
void MenuEditFlow::run_notice(std::string const& text)
{
    auto* band = kit().state().group_player.get();
    kit().state().text_player->set_text(text);
    // Centred after the text is set, since the layout height depends on it.
    kit().state().text_player->set_y((band->explicit_height() - kit().state().text_player->layout().height()) / 2);
    band->set_y(-band->explicit_height());
    band->set_visible(true);
    auto& juggler = kit().juggler();
    juggler.tween(band, NOTICE_SLIDE_SECONDS, vx::Transitions::ease_out).move_to(*band, 0, 0).on_complete([band] {
        kit()
            .juggler()
            .tween(band, NOTICE_SLIDE_SECONDS)
            .set_delay(NOTICE_SECONDS)
            .move_to(*band, 0, -band->explicit_height())
            .on_complete([band] { band->set_visible(false); });
    });
}

void MenuEditFlow::enter_edit_mode()
{
    // Must be recorded before the flow selects "pe": exit_edit_mode() returns to this place, and
    // friend_saved() puts the new friend there.
    kit().state().prev_selected_player = kit().state().current_selected_player;
    kit().state().btn_side_open->set_visible(false);
    if (auto* frame = EmojiFrame::instance())
        frame->set_visible(false);
    kit().hide_group_buy();
    kit().state().group_done->set_visible(true);
    kit().state().edit_container->set_visible(true);
    kit().state().btn_edit_close->set_visible(true);
    // The equipment tab is selected before the wardrobe is asked to go to its first category and
    // make room.
    kit().state().tab_bot->set_selected_index(MenuKit::TAB_EQUIP);
    if (wardrobe.select_first_category)
        wardrobe.select_first_category();
    if (wardrobe.make_room)
        wardrobe.make_room(true);
    lay_out_mannequin(Layout::Editing);
}

// Undoes enter_edit_mode() and whatever the single flows added, such as the hidden coin button,
// the intro and the enabled gender button. It undoes them all without asking which flow ran.
void MenuEditFlow::exit_edit_mode(int tab)
{
    kit().state().tab_bot->set_selected_index(tab);
    // Both flags have to be down before change_current_player() below, or categories_for() would
    // still answer Edit or Create for the own avatar.
    kit().state().bCreateMode = false;
    kit().state().bEditMode = false;
    kit().state().btn_zeny->set_visible(true);
    kit().state().btn_side_open->set_visible(true);
    if (auto* frame = EmojiFrame::instance())
        frame->set_visible(true);
    kit().state().group_done->set_visible(false);
    kit().state().edit_container->set_visible(false);
    show_intro(false);
    if (wardrobe.enable_gender)
        wardrobe.enable_gender(false);
    if (wardrobe.make_room)
        wardrobe.make_room(false);
    // Looks the place up afresh in config_players, so a friend saved there a moment ago is the one
    // selected.
    change_current_player(kit().state().prev_selected_player);
    if (auto* frame = EmojiFrame::instance())
        frame->update_equip();
    lock_menu_button();
}

void MenuEditFlow::lock_menu_button()
{
    auto& juggler = kit().juggler();
    // A lock still running is replaced, so the wait counts from the latest exit: exits at 0 and
    // 1.5 seconds enable the button at 3.5. Left in place, the first call would enable it at 2.
    if (s_state.unlock)
        juggler.remove(s_state.unlock.get());
    kit().state().btn_side_open->set_enabled(false);
    s_state.unlock = juggler.delayed_call(MENU_LOCK_SECONDS, [] {
        s_state.unlock.reset();
        if (kit().state().btn_side_open)
            kit().state().btn_side_open->set_enabled(true);
    });
}

void MenuEditFlow::edit_character_mode()
{
    if (kit().state().bWelcomeMode || kit().state().bEditMode || kit().state().bCreateMode)
        return;
    Popup::show(Locale::t("Loading Character..."));
    auto found = [] {
        if (!s_state.kit)
            return;
        // The mode begins once the player has been loaded, so a failed load leaves the menu as it
        // was. The flag is set before change_current_player(), which thereby picks the Edit
        // categories.
        kit().state().bEditMode = true;
        enter_edit_mode();
        if (wardrobe.enable_gender)
            wardrobe.enable_gender(true);
        kit().close_drawer();
        Popup::hide();
        change_current_player("pe");
    };
    auto gone = [] {
        if (s_state.kit)
            Popup::hide();
    };
    // Both ways of failing share one handler, which just takes the popup away.
    GameState::get_player_config(GameState::fb_id, "pe", found, gone, gone);
}

void MenuEditFlow::character_creation_mode()
{
    kit().state().bCreateMode = true;
    enter_edit_mode();
    // The first avatar cannot be abandoned, and there are no coins to spend yet.
    kit().state().btn_zeny->set_visible(false);
    // These have to follow enter_edit_mode(), which shows the close button for the other flows.
    kit().state().btn_edit_close->set_visible(false);
    show_intro(true);
    change_current_player("pe");
}

// Starts an avatar for a friend from the friend's profile. The record lives under the id "new"
// until the server gives it a real one, and its portal_id is what save_friend_avatar() sends
// later.
void MenuEditFlow::new_character_mode(nlohmann::json const& info)
{
    kit().state().bCreateMode = true;
    enter_edit_mode();
    kit().state().btn_zeny->set_visible(false);

    // "male" gives 0 and any other text gives 1. The number also picks the default outfit below.
    std::int64_t gender = vx::Json::text(info, "gender") == "male" ? 0 : 1;
    nlohmann::json wardrobe_rows = nlohmann::json::array();
    auto const& outfit = gender == 0 ? Common::DEFAULT_MALE_EQUIP : Common::DEFAULT_FEMALE_EQUIP;
    for (int equip : outfit)
        wardrobe_rows.push_back({ { "equip_id", equip }, { "status", 3 } });
    std::string name = vx::Json::text(info, "name");
    nlohmann::json data = {
        { "player_data",
            { { "portal_id", vx::Json::text(info, "id") }, { "name", name }, { "portal_name", name },
                { "gender", gender }, { "skin", 1 } } },
        { "player_wardrobe", wardrobe_rows },
    };
    GameState::config_list["new"] = std::make_shared<PlayerConfig>(data);
    // The place "pe" must point at the record before it is selected, since change_current_player()
    // finds the player through this entry and categories_for() recognises "new".
    GameState::config_players["pe"] = "new";
    GameState::config_fb_players["pe"] = "new";
    change_current_player("pe");
}

// Edit mode just leaves the flow. Create mode saves first and leaves when the server has answered;
// a tap in neither mode does nothing.
void MenuEditFlow::done_clicked()
{
    if (!kit().state().bCreateMode) {
        if (kit().state().bEditMode)
            exit_edit_mode(MenuKit::TAB_EMOJI);
        return;
    }
    Popup::show(Locale::t("Creating Character..."));
    if (pending())
        save_first_avatar();
    else
        save_friend_avatar();
}

void MenuEditFlow::save_first_avatar()
{
    // After a save whose load failed, Done comes through here again with the flag set, and goes
    // straight to loading.
    if (s_state.first_avatar_saved) {
        load_first_avatar();
        return;
    }
    auto const& me = *GameState::me;
    Network::call(
        Network::update_player_data,
        { { "device_id", NetworkData::device_id() }, { "portal_email", own_email() }, { "player_skin", me.skin },
            { "player_equip", casual_ids(me) } },
        [](nlohmann::json const&) {
            if (!s_state.kit)
                return;
            s_state.first_avatar_saved = true;
            load_first_avatar();
        },
        // The connection message has been shown; the avatar stays as made, so Done can be tried again.
        [](Network::Failure const&) {
            if (s_state.kit)
                Popup::hide();
        });
}

void MenuEditFlow::load_first_avatar()
{
    auto not_loaded = [] {
        if (!s_state.kit)
            return;
        Popup::hide();
        Dialog::show(
            Locale::s(Locale::t("Your avatar is saved, but it could not be loaded.%sTap Done to try again."), "\n"));
    };
    GameState::get_player_config(
        GameState::fb_id, "p1",
        [] {
            if (s_state.kit)
                first_avatar_loaded();
        },
        not_loaded, not_loaded);
}

void MenuEditFlow::first_avatar_loaded()
{
    // Cleared once the player is loaded, which ends the retry path through load_first_avatar().
    s_state.first_avatar_saved = false;
    GameState::curr_emoji = GameState::prev_emoji;
    // As the emoji tab applies it: composed, and marked in the grid.
    kit().update_emoji_list();
    // From here on pending() is false, so the next avatar finished with Done goes to
    // save_friend_avatar().
    GameState::me->status = "player";
    Popup::hide();
    exit_edit_mode(MenuKit::TAB_EMOJI);
    if (auto reward = Network::login_reward; reward != 0)
        Dialog::show(Locale::s(Locale::t("You have received %s coins for logging in today!%s%s / 10"), reward, "\n",
            static_cast<double>(reward) / 50));
}

void MenuEditFlow::save_friend_avatar()
{
    auto made = GameState::config_list.find("new");
    if (made == GameState::config_list.end() || !made->second) {
        Popup::hide();
        return;
    }
    // The create call is sent from the success callback, so the friend's record reaches the server
    // after the request to the portal has gone through.
    NetworkData::facebook_request(
        made->second->portal_id,
        [] {
            if (!s_state.kit)
                return;
            // Looked up again because the portal request takes time and the list may have changed
            // meanwhile; an iterator kept from the first lookup might no longer hold.
            auto record = GameState::config_list.find("new");
            if (record == GameState::config_list.end() || !record->second) {
                Popup::hide();
                return;
            }
            auto const& avatar = *record->second;
            Network::call(
                Network::create_friend_data,
                { { "player_name", avatar.name }, { "device_id", NetworkData::device_id() },
                    { "portal_id", avatar.portal_id }, { "portal_gender", avatar.gender == 1 ? "female" : "male" },
                    { "portal_email", own_email() }, { "player_skin", avatar.skin },
                    { "player_equip", casual_ids(avatar) } },
                [](nlohmann::json const& data) {
                    if (s_state.kit)
                        friend_saved(data);
                },
                [](Network::Failure const&) {
                    if (!s_state.kit)
                        return;
                    Popup::hide();
                    // Unlike the first avatar's save, a refused creation ends the flow and returns
                    // to the characters tab.
                    exit_edit_mode(MenuKit::TAB_PAX);
                });
        },
        // Not sent: the flow stays open, so Done can be tried again or the flow closed.
        [](std::string const&) {
            if (s_state.kit)
                Popup::hide();
        });
}

void MenuEditFlow::friend_saved(nlohmann::json const& data)
{
    Popup::hide();
    auto made = GameState::config_list.find("new");
    std::string id = vx::Json::text(data, "id");
    if (made != GameState::config_list.end() && made->second && !id.empty()) {
        // The same record is now reachable under "new" and under its real id; nothing is copied,
        // so setting the id counts for both.
        auto avatar = made->second;
        avatar->id = id;
        GameState::config_list[id] = avatar;
        // Puts the friend into the place selected before the flow. This has to happen before
        // exit_edit_mode(), which reads the entry when it reselects that place.
        GameState::config_players[kit().state().prev_selected_player] = id;
        GameState::config_fb_players[kit().state().prev_selected_player] = avatar->portal_id;
    }
    auto count = vx::Json::integer(data, "daily_create_count");
    // The count comes from the server's reply. With counts of 1, 2 and 3 the player gets 1000
    // coins each time, and with 4 neither the dialog nor the coins appear.
    if (count <= REWARDED_PER_DAY) {
        Dialog::show(Locale::s(Locale::t("You have received %s coins for creating an avatar for your friend!%s%s / 3"),
            FRIEND_REWARD, "\n", count));
        kit().update_zeny(FRIEND_REWARD);
    }
    exit_edit_mode(MenuKit::TAB_PAX);
}

void MenuEditFlow::close_clicked()
{
    // The target tab is worked out before the call, which clears bEditMode: editing returns to the
    // emojis, creating to the characters.
    exit_edit_mode(kit().state().bEditMode ? MenuKit::TAB_EMOJI : MenuKit::TAB_PAX);
}

// Takes the pending unlock and the notice's tweens out of the juggler before the state is dropped,
// since their callbacks call kit(), which throws once the pointer is null.
void MenuEditFlow::reset()
{
    // The juggler is set together with the kit, so this test also keeps kit() from throwing when
    // no editor was ever made.
    if (s_state.juggler) {
        if (s_state.unlock)
            s_state.juggler->remove(s_state.unlock.get());
        if (kit().state().group_player)
            s_state.juggler->remove_tweens_of(kit().state().group_player.get());
    }
    // Empties the wardrobe's functions too, as they are part of the state. Replies that arrive
    // later find a null kit and do nothing.
    s_state = {};
}

MenuKit& MenuEditFlow::kit()
{
    return MenuKit::required(s_state.kit, "MenuEditFlow");
}
