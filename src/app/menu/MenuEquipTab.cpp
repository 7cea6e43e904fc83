/*
 * Builds the outfit panel of the menu and carries out what its cells ask for. A change of tab or
 * collection leads to update_equip_list(), which refills the grid from the asset table for the
 * selected player; a tap in the grid comes back through the functions handed over in
 * cell_wardrobe(). Trying an item changes only the "preview" preset, while wearing or buying it
 * changes "casual", from which the preview is then renewed. The menu kit and the name band sit in
 * one class-level record, so the kit must be set before anything else here runs. Changes that go
 * to the server are applied only in the success reply, behind a loading popup.
 */
#include "app/menu/MenuEquipTab.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"
#include "app/menu/BuyBar.h"
#include "app/menu/ItemEquip.h"
#include "app/menu/MenuKit.h"
#include "app/menu/MenuState.h"
#include "app/menu/Popup.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Equip.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "app/util/TextStyles.h"
#include "app/util/network/Network.h"
#include "platform/core/Json.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/TouchEvent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/List.h"
#include "platform/ui/ScrollContainer.h"
#include "platform/ui/TabBar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace {

// Shares of the menu's width. At a width of 400 the gender button takes 60 and the strip the
// remaining 340, so with tabs of 60 each five and two thirds of them are in view.
constexpr float GENDER_SHARE = 0.15f;
constexpr float TAB_SHARE = 0.15f;
// How much taller the edit area is than the emoji frame, in the frame's units.
constexpr float EDIT_ROOM = 50;
// The band that names a friend whose avatar is dressed.
constexpr std::uint32_t WHOSE_BAND = 0xE2568F;

// The five skin tones of the "skin" category, entries the grid points at.
std::array<ItemEquip::Skin, 5> const SKINS { { { 1 }, { 2 }, { 3 }, { 4 }, { 5 } } };

// Worn items of these types may be changed but never taken off.
bool is_fixed_type(std::string_view type)
{
    return type == "hair" || type == "eyebrows" || type == "eyes" || type == "mouth";
}

std::string loading()
{
    return Locale::t("Loading... Please Standby.");
}

}

MenuEquipTab::State MenuEquipTab::s_state;

// The steps depend on their order: s_state.kit comes first because kit() reads it, and the
// collections must be filled before make_strip() puts one of them on the strip.
MenuEquipTab::MenuEquipTab(MenuKit& menu_kit)
    : m_panel(std::make_shared<vx::Control>())
{
    s_state.kit = &menu_kit;
    m_panel->set_name("panel_equip");
    m_panel->set_size(kit().width(), kit().panel_height());
    m_panel->set_y(kit().frame_height());
    // These names serve three ends: they label the tabs, they are compared with Equip::cat, and
    // they are part of the tabs' picture names. A new category therefore needs a matching pair of
    // "tab_equip_..._on" and "_off" pictures.
    kit().state().collection_me.assign(Equip::CATEGORIES.begin(), Equip::CATEGORIES.end());
    kit().state().collection_edit = { "skin" };
    kit().state().collection_edit.insert(
        kit().state().collection_edit.end(), kit().state().collection_me.begin(), kit().state().collection_me.end());
    kit().state().collection_create = { "skin", "hair", "eyebrows", "eyes", "mouth" };
    kit().state().collection_friend = { "top", "bottom", "onepiece", "feet", "accessories", "swimwear", "diving" };
    make_grid();
    make_gender_button();
    make_strip();
    // Added last so that the band lies over the grid's lower edge.
    make_whose_band();
}

void MenuEquipTab::make_gender_button()
{
    auto button = std::make_shared<vx::Button>();
    button->set_name("btn_gender");
    button->set_skin(vx::ButtonState::Up, kit().picture("tab_equip_base"));
    button->set_size(kit().width() * GENDER_SHARE, kit().bar_height());
    float side = kit().bar_height() * 0.7f;
    button->set_icon_size(side, side);
    // The button stays off until enable_gender(true) is called.
    button->set_enabled(false);
    button->triggered.connect([] { change_gender(); });
    // Stored before the next call, since set_gender_button() finds the button through the state.
    // Without a loaded user the icon starts as gender 0.
    kit().state().btn_gender = button;
    set_gender_button(GameState::me ? GameState::me->gender : 0);
    m_panel->add_child(button);
}

void MenuEquipTab::make_strip()
{
    float x = kit().width() * GENDER_SHARE;
    float width = kit().width() - x;
    float bar = kit().bar_height();
    auto base = std::make_shared<vx::Image>(kit().picture("tab_equip_base"));
    base->set_x(x);
    base->set_width(width);
    base->set_height(bar);
    m_panel->add_child(base);

    auto strip = std::make_shared<vx::ScrollContainer>(vx::ScrollDirection::Horizontal);
    strip->set_name("tab_equip_container");
    strip->set_size(width, bar);
    strip->set_x(x);
    // The snap step equals a tab's width, so the strip comes to rest on the edge of a tab.
    strip->set_snap_interval(kit().width() * TAB_SHARE);
    auto tabs = std::make_shared<vx::TabBar>();
    tabs->set_name("tab_equip");
    tabs->set_tab_width(kit().width() * TAB_SHARE);
    auto selected = kit().picture("tab_equip_on");
    // The category is looked up by index in the current items instead of being captured, because
    // put_collection() swaps the items later. The height and the picture are captured by value, as
    // the initializer outlives this method.
    tabs->set_tab_initializer([bar, selected](vx::Button& tab, int index) {
        std::string const& category = kit().state().tab_equip->items()[static_cast<std::size_t>(index)];
        auto on = kit().picture("tab_equip_" + category + "_on");
        tab.set_label({});
        tab.set_skin(vx::ButtonState::SelectedUp, selected);
        tab.set_icon(vx::ButtonState::Up, kit().picture("tab_equip_" + category + "_off"));
        tab.set_icon(vx::ButtonState::Down, on);
        tab.set_icon(vx::ButtonState::SelectedUp, on);
        tab.set_icon_size(bar * 0.7f, bar * 0.7f);
    });
    kit().state().tab_equip = tabs;
    kit().state().tab_equip_container = strip;
    strip->content().add_child(tabs);
    // Needs tab_equip and tab_equip_container in the state, which put_collection() reads. The
    // changed handler is connected only afterwards, so putting the first set on the strip does not
    // run it.
    set_collection(kit().state().collection_me);
    tabs->changed.connect([] {
        int chosen = kit().state().tab_equip->selected_index();
        if (chosen == -1)
            return;
        // A tab tapped at the strip's edge comes into full view.
        float tab_width = kit().width() * TAB_SHARE;
        kit().state().tab_equip_container->show_range(
            static_cast<float>(chosen) * tab_width, static_cast<float>(chosen + 1) * tab_width);
        update_equip_list();
    });
    // This handler needs the tab object itself, for m_last_move; the others go through static
    // methods.
    strip->add_touch_listener([this](vx::TouchEvent& event) { on_strip_touch(event); });
    m_panel->add_child(strip);
}

void MenuEquipTab::make_grid()
{
    float bar = kit().bar_height();
    // Four cells fit in a row with a little to spare: at a width of 400 each is 99 wide, together
    // 396.
    float side = kit().width() / 4 - 1;
    auto grid = std::make_shared<vx::List>();
    grid->set_name("equip_list");
    grid->set_size(kit().width(), kit().panel_height() - bar);
    grid->set_y(bar);
    // Behind the cells, so that the drawings of dark items stand out.
    auto background = std::make_shared<vx::Quad>(kit().width(), kit().panel_height() - bar, MenuKit::PANEL);
    background->set_y(bar);
    m_panel->add_child(background);
    grid->set_cell_size(side, side);
    grid->set_item_renderer_factory([] { return std::make_shared<ItemEquip>(kit(), cell_wardrobe()); });
    if (auto scroll_bar = kit().make_scroll_bar())
        grid->set_scroll_bar(std::move(scroll_bar));
    kit().state().equip_list = grid;
    m_panel->add_child(grid);
}

void MenuEquipTab::make_whose_band()
{
    float width = kit().width();
    float height = kit().bar_height() * 0.5f;
    auto band = std::make_shared<vx::Control>();
    band->set_name("whose");
    band->set_size(width, height);
    auto ground = std::make_shared<vx::Quad>(width, height, WHOSE_BAND);
    ground->set_alpha(0.85f);
    band->add_child(ground);
    s_state.whose_text = std::make_shared<vx::Label>(std::string(), TextStyles::heading(height * 0.55f));
    s_state.whose_text->set_name("text");
    // No height is given, because show_whose() places the label by the measured height of its
    // text.
    s_state.whose_text->set_size(width, 0);
    band->add_child(s_state.whose_text);
    // The cells under it still take their taps.
    band->set_touchable(false);
    band->set_visible(false);
    s_state.whose = band;
    m_panel->add_child(band);
}

// Whether the avatar is the user's own is decided by the object's address, so the player passed
// must be the stored one and not a copy.
void MenuEquipTab::show_whose(PlayerConfig const& player)
{
    auto& band = *s_state.whose;
    band.set_visible(&player != GameState::me.get());
    if (!band.visible())
        return;
    auto& text = *s_state.whose_text;
    text.set_text(Locale::s(Locale::t("Dressing %s"), player.portal_name));
    // Centres the text: in a band 20 high, a text 12 high starts at 4.
    text.set_y((band.explicit_height() - text.layout().height()) / 2);
    auto const& grid = *kit().state().equip_list;
    // Puts the band on the grid's bottom edge: a grid at 40 that is 300 high and a band of 20 give
    // 320. The grid's height is read at this moment, so a change by make_room() reaches the band
    // with the next call.
    band.set_y(grid.y() + grid.explicit_height() - band.explicit_height());
}

// The band is tested first because selected_player() needs the kit, and after reset() there is
// neither. The band is then written anew in the current language.
void MenuEquipTab::update_text()
{
    if (auto const* player = s_state.whose ? selected_player() : nullptr)
        show_whose(*player);
}

void MenuEquipTab::on_strip_touch(vx::TouchEvent& event)
{
    // A slow release stops the strip where it is; only a flick lets it coast on.
    auto& strip = *kit().state().tab_equip_container;
    auto touch = event.touch_on(strip);
    if (!touch)
        return;
    // The limit scales with the menu: at a width of 360, a last move of less than 6 counts as
    // slow.
    if (touch->phase == vx::TouchPhase::Ended && std::abs(m_last_move) < kit().width() / 60)
        strip.stop_scrolling();
    // Stored after the test above, so a release is judged by the move of the event before it and
    // not by its own.
    m_last_move = touch->global.x - touch->previous_global.x;
}

// Refills the grid itself only when the strip already holds this set. Otherwise the items are
// swapped and the refill is left to the strip's changed handler.
void MenuEquipTab::set_collection(std::vector<std::string> const& set)
{
    if (!put_collection(set))
        update_equip_list();
}

// Returns false, with nothing touched, when the set is already in place; a caller that needs a
// fresh grid must then refill it.
bool MenuEquipTab::put_collection(std::vector<std::string> const& set)
{
    auto& tabs = *kit().state().tab_equip;
    if (tabs.items() == set)
        return false;
    // The bar is as wide as its tabs together. At a menu width of 400, five tabs take 300 and fit
    // into the strip's 340, while seven take 420 and scroll.
    tabs.set_size(kit().width() * TAB_SHARE * static_cast<float>(set.size()), kit().bar_height());
    kit().state().tab_equip_container->scroll_to_start();
    kit().state().tab_equip_container->invalidate();
    // Set last, so that a changed handler run by it finds the bar sized and the strip back at its
    // start.
    tabs.set_items(set);
    return true;
}

void MenuEquipTab::select_first_category()
{
    kit().state().tab_equip_container->scroll_to_start();
    kit().state().tab_equip->set_selected_index(0);
}

void MenuEquipTab::enable_gender(bool enabled)
{
    kit().state().btn_gender->set_enabled(enabled);
}

// Moves the panel down and shortens the grid by the same amount, which keeps the grid's bottom
// edge where it was. The room is converted from the frame's units to the menu's: were the frame
// 200 units wide and the menu 400, 50 units would become 100. The panel must already be entered in
// the content under "equip", as at() throws otherwise.
void MenuEquipTab::make_room(bool lowered)
{
    float room = lowered ? EDIT_ROOM * kit().width() / EmojiFrame::EMOJI_WIDTH : 0;
    auto const& panel = kit().state().content.at("equip");
    panel->set_y(kit().frame_height() + room);
    auto& grid = *kit().state().equip_list;
    grid.set_size(kit().width(), kit().panel_height() - kit().bar_height() - room);
}

// Only 1 gives the female icons; every other value gives the male ones.
void MenuEquipTab::set_gender_button(std::int64_t gender)
{
    std::string kind = gender == 1 ? "female" : "male";
    kit().state().btn_gender->set_icon(vx::ButtonState::Up, kit().picture("tab_equip_gender_" + kind + "_on"));
    kit().state().btn_gender->set_icon(vx::ButtonState::Disabled, kit().picture("tab_equip_gender_" + kind + "_off"));
}

// May be null, so callers test the result. It is looked up anew each time, replies included,
// instead of being kept across a request.
PlayerConfig* MenuEquipTab::selected_player()
{
    return GameState::player_at(kit().state().current_selected_player);
}

// Looks at the saved "casual" outfit, which maps a type to one item id. An item that is merely
// tried on is in "preview" and does not count as worn.
bool MenuEquipTab::is_worn(PlayerConfig const& player, Equip const& equip)
{
    auto casual = player.presets.find("casual");
    if (casual == player.presets.end())
        return false;
    auto worn = casual->second.find(equip.type);
    return worn != casual->second.end() && worn->second == equip.id;
}

// While an avatar is created, everything counts as owned. Otherwise the user's own inventory
// counts as well as the dressed player's, so a friend can be dressed in the user's items.
bool MenuEquipTab::is_owned(PlayerConfig const& player, Equip const& equip)
{
    return kit().state().bCreateMode || (GameState::me && GameState::me->inventory.contains(equip.id))
        || player.inventory.contains(equip.id);
}

bool MenuEquipTab::editing()
{
    return kit().state().bEditMode || kit().state().bCreateMode;
}

// Outside the editor the emoji frame is redrawn whatever the argument. Inside it the mannequin is
// redrawn, and the frame only when with_frame is set; trials pass false, so the frame is not
// redrawn for an item that is not yet worn.
void MenuEquipTab::refresh_avatar(bool with_frame)
{
    if (editing() && kit().state().edit_mannequin)
        kit().state().edit_mannequin->update_equip();
    if (!editing() || with_frame)
        if (auto* frame = EmojiFrame::instance())
            frame->update_equip(kit().state().current_selected_player);
}

// Ends a running trial before it refills: the buy bar goes, the preview returns to the worn outfit
// and the avatar is redrawn. Without a selected player or a grid it does nothing.
void MenuEquipTab::update_equip_list()
{
    auto* player = selected_player();
    if (!player || !kit().state().equip_list)
        return;
    kit().hide_group_buy();
    player->update_preview_preset("casual");
    refresh_avatar(false);
    show_whose(*player);

    auto& grid = *kit().state().equip_list;
    grid.stop_scrolling();
    grid.scroll_to_start();
    if (editing())
        show_edit_text({});
    redraw_cells();
    grid.set_selected_index(-1);
    // Also when the grid was empty: a position left from the emoji grid must not pass for a
    // second tap on the cell at that position here.
    ItemCustom::current_selected = grid.selected_index();
    grid.remove_all();

    int tab = kit().state().tab_equip->selected_index();
    // With no tab selected the grid is left empty.
    if (tab < 0)
        return;
    std::string const& category = kit().state().tab_equip->items()[static_cast<std::size_t>(tab)];
    std::vector<vx::ListItem> items;
    if (category == "skin") {
        // The grid refers to these entries without owning them, which holds because SKINS lasts as
        // long as the program.
        for (auto const& skin : SKINS)
            items.push_back(vx::ListItem::ref(skin));
        grid.set_items(std::move(items));
        return;
    }
    std::vector<Equip const*> shown;
    for (auto const& [id, equip] : Assets::eq_list) {
        // An item is listed if it is on sale, has a drawing, belongs to the category and suits the
        // player's gender, where 3 suits both: a player of gender 1 sees items of 1 and 3, but not
        // of 0. Creating an avatar narrows this to items with a minimum level of 0.
        bool listed = equip.sale != 0 && equip.drawing && (equip.gender == player->gender || equip.gender == 3)
            && equip.cat == category && (!kit().state().bCreateMode || equip.minlvl == 0);
        if (listed)
            shown.push_back(&equip);
    }
    // Cheapest first; items of equal price keep their order from the asset table, so the grid
    // looks the same at each refill.
    std::stable_sort(shown.begin(), shown.end(), [](Equip const* a, Equip const* b) { return a->zeny < b->zeny; });
    items.reserve(shown.size());
    for (auto const* equip : shown)
        items.push_back(vx::ListItem::ref(*equip));
    // The entries point into Assets::eq_list, which must not drop or move these items while the
    // grid shows them.
    grid.set_items(std::move(items));
}

// Puts an item on trial. Nothing is saved: the buy button leads to buy() and the cancel button to
// withdraw().
void MenuEquipTab::show_equip_buy(Equip const& equip)
{
    auto* player = selected_player();
    if (!player)
        return;
    // Without this, handlers of an earlier trial would stay connected, and one tap would buy that
    // item too.
    kit().state().btn_buy->triggered.disconnect_all();
    kit().state().btn_cancel->triggered.disconnect_all();
    kit().state().btn_buy_new_price = std::to_string(equip.zeny);
    kit().show_group_buy();
    if (editing()) {
        if (kit().state().edit_watermark)
            kit().state().edit_watermark->set_visible(true);
    } else {
        EmojiFrame::display_watermark(true);
    }
    // Each trial starts from the worn outfit, so tried items do not pile up: after a hat and then
    // a top, only the top is on trial.
    player->update_preview_preset("casual");
    player->equip_id(equip.id, "preview");
    refresh_avatar(false);
    // Id and price are copied, so the handler does not rely on the reference passed in.
    kit().state().btn_buy->triggered.connect([id = equip.id, price = equip.zeny] { buy(id, price); });
    kit().state().btn_cancel->triggered.connect([] { withdraw(); });
}

// Returns the avatar to the worn outfit and clears the selection in both places that hold it, the
// grid and ItemCustom::current_selected, so that the next tap on the same cell counts as a first
// one.
void MenuEquipTab::withdraw()
{
    if (auto* player = selected_player()) {
        player->update_preview_preset("casual");
        refresh_avatar(false);
    }
    kit().hide_group_buy();
    kit().state().equip_list->set_selected_index(-1);
    ItemCustom::current_selected = kit().state().equip_list->selected_index();
}

// Does nothing while the grid has no cells. The cast relies on the grid's factory making ItemEquip
// cells only.
void MenuEquipTab::redraw_cells()
{
    auto cells = kit().state().equip_list->renderers();
    if (!cells.empty())
        static_cast<ItemEquip*>(cells.front())->update_buttons();
}

void MenuEquipTab::show_edit_text(std::string const& text)
{
    if (kit().state().edit_text)
        kit().state().edit_text->set_text(text);
}

// Rows without a record are left out, so the result may be shorter than the input: records with
// ids 7 and 9 around a null row give 7, 9.
std::vector<std::int64_t> MenuEquipTab::wardrobe_ids(std::vector<PlayerConfig::Row> const& rows)
{
    std::vector<std::int64_t> ids;
    for (auto const& row : rows)
        if (row && row->is_object())
            ids.push_back(vx::Json::integer(*row, "player_wardrobe_id"));
    return ids;
}

// Puts an owned item on, or takes it off if it is already worn. In the editor the server is asked
// first and the outfit changes only on success; a failed request leaves it as it was.
void MenuEquipTab::wear(Equip const& equip, int index)
{
    ItemCustom::current_selected = index;
    kit().hide_group_buy();
    auto* player = selected_player();
    if (!player)
        return;
    // Worked out before the outfit changes, since it depends on what is worn now.
    auto displaced = player->get_unequip(equip.id, "casual");
    std::int64_t eq_id = equip.id;
    std::int64_t wardrobe_id = 0;
    if (is_worn(*player, equip)) {
        if (is_fixed_type(equip.type)) {
            // A worn hairstyle or face part stays on: passing no list makes finish_wear() skip the
            // change and only refresh the views.
            finish_wear(0, std::nullopt);
            return;
        }
        // Zero stands for no item. Both ids are then 0, and the displaced rows alone tell what
        // comes off.
        eq_id = 0;
    } else if (auto const* row = player->inventory.find(equip.id); row && *row && (*row)->is_object()) {
        wardrobe_id = vx::Json::integer(**row, "player_wardrobe_id");
    }
    if (!kit().state().bEditMode) {
        // Outside the editor the outfit changes on this device only.
        finish_wear(eq_id, displaced);
        return;
    }
    Popup::show(loading());
    Network::call(
        Network::equip_wardrobe, { { "player_wardrobe_id", wardrobe_id }, { "unequip", wardrobe_ids(displaced) } },
        [eq_id, displaced](nlohmann::json const&) {
            Popup::hide();
            if (s_state.kit)
                finish_wear(eq_id, displaced);
        },
        [](Network::Failure const&) { Popup::hide(); });
}

// An absent list means the outfit stays as it is; an empty one still means a change, only with
// nothing displaced. In both cases the preview, avatar and cells are brought up to date.
void MenuEquipTab::finish_wear(std::int64_t eq_id, std::optional<std::vector<PlayerConfig::Row>> const& displaced)
{
    auto* player = selected_player();
    if (!player)
        return;
    if (displaced)
        player->equip_id(eq_id, "casual", displaced);
    player->update_preview_preset("casual");
    refresh_avatar(true);
    redraw_cells();
    kit().state().equip_list->set_selected_index(-1);
}

// While an avatar is created the tone is set at once and on this device only. Otherwise it is sent
// to the server, and the player's skin changes only when the request succeeds.
void MenuEquipTab::choose_skin(std::int64_t id)
{
    show_edit_text(Locale::s(Locale::t("Skin tone %s"), id));
    auto* player = selected_player();
    if (!player)
        return;
    if (kit().state().bCreateMode) {
        player->skin = id;
        if (kit().state().edit_mannequin)
            kit().state().edit_mannequin->update_equip();
        redraw_cells();
        return;
    }
    Popup::show(loading());
    Network::call(
        Network::change_skin, { { "skin_id", id } },
        [id](nlohmann::json const&) {
            Popup::hide();
            auto* chosen = selected_player();
            if (!s_state.kit || !chosen)
                return;
            chosen->skin = id;
            if (kit().state().edit_mannequin)
                kit().state().edit_mannequin->update_equip();
            if (auto* frame = EmojiFrame::instance())
                frame->update_equip(kit().state().current_selected_player);
            redraw_cells();
        },
        [](Network::Failure const&) { Popup::hide(); });
}

void MenuEquipTab::buy(std::int64_t eq_id, std::int64_t price)
{
    auto* player = selected_player();
    if (!GameState::me || !player || GameState::me->zeny < price) {
        // With 420 coins and a price of 500 the user is told that 80 are lacking, and the trial
        // ends. Having exactly the price is enough.
        if (GameState::me && player)
            BuyBar::tell_short_of_coins(price - GameState::me->zeny);
        withdraw();
        redraw_cells();
        return;
    }
    // Taken from "casual" and not from the preview, which already wears the item on trial.
    auto displaced = player->get_unequip(eq_id, "casual");
    auto place = GameState::config_players.find(kit().state().current_selected_player);
    // The selected place must map to the user's own id. For a friend's avatar the request carries
    // an empty unequip list and isPlayer 0, though the displaced rows still apply to the outfit
    // shown here.
    bool own = place != GameState::config_players.end() && place->second == GameState::player_id;
    std::vector<std::int64_t> unequip;
    if (own)
        unequip = wardrobe_ids(displaced);
    Popup::show(loading());
    Network::call(
        Network::buy_wardrobe, { { "equip_id", eq_id }, { "unequip", unequip }, { "isPlayer", own ? 1 : 0 } },
        [eq_id, price, displaced](nlohmann::json const& row) {
            Popup::hide();
            auto* buyer = selected_player();
            if (!s_state.kit || !GameState::me || !buyer)
                return;
            // The coins are taken only now, after the server has accepted the purchase.
            kit().update_zeny(-price);
            // The reply itself becomes the inventory record, from which wear() later reads
            // player_wardrobe_id. It goes to the user's inventory even if the item was bought
            // while dressing a friend.
            GameState::me->inventory.set(eq_id, std::make_shared<nlohmann::json>(row));
            buyer->equip_id(eq_id, "casual", displaced);
            buyer->update_preview_preset("casual");
            refresh_avatar(true);
            kit().hide_group_buy();
            redraw_cells();
            kit().state().equip_list->set_selected_index(-1);
            ItemCustom::current_selected = -1;
        },
        [](Network::Failure const&) {
            Popup::hide();
            if (!s_state.kit)
                return;
            withdraw();
            redraw_cells();
        });
}

// The server makes the change first; the reply then brings the inventory that goes with the new
// gender.
void MenuEquipTab::change_gender()
{
    Popup::show(loading());
    Network::call(
        Network::change_gender, nullptr,
        [](nlohmann::json const& reply) {
            Popup::hide();
            if (!s_state.kit || !GameState::me)
                return;
            GameState::me->update_inventory(reply);
            // Switches between 0 and 1; any other value becomes 0.
            GameState::me->gender = GameState::me->gender == 0 ? 1 : 0;
            auto* player = selected_player();
            set_gender_button(player ? player->gender : GameState::me->gender);
            // The grid lists items by gender, so it has to be filled anew even though the tab is
            // the same.
            update_equip_list();
        },
        [](Network::Failure const&) { Popup::hide(); });
}

// Also drops the record's hold on the band and its label. From here on kit() has nothing to return
// until a new tab is made.
void MenuEquipTab::reset()
{
    s_state = {};
}

// Gives the cells plain static functions, so that they need no pointer to the tab. The entries
// must follow the order of the fields in ItemEquip::Wardrobe, as designated initializers require.
ItemEquip::Wardrobe MenuEquipTab::cell_wardrobe()
{
    return ItemEquip::Wardrobe { .selected_player = &selected_player,
        .is_owned = &is_owned,
        .is_worn = &is_worn,
        .wear = &wear,
        .choose_skin = &choose_skin,
        .withdraw = &withdraw,
        .show_edit_text = &show_edit_text };
}

// Meant for code that runs while the menu exists. Code that may run without one has to test
// s_state before calling this, as update_text() does.
MenuKit& MenuEquipTab::kit()
{
    return MenuKit::required(s_state.kit, "MenuEquipTab");
}
