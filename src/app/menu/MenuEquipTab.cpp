/*
 * Builds the wardrobe tab and runs wearing, trying on and buying for the player in the selected
 * place. The constructor publishes its controls in Menu's static fields, and the static functions
 * that do the later work read them back; replies from the network check Menu::instance() before
 * they use them. A category change leads to update_equip_list, which ends a try-on and refills the
 * grid, and a cell's tap to wear, choose_skin or show_equip_buy. Two outfits are in play: "casual"
 * is worn, "preview" is shown, and the preview is renewed from "casual" whenever a trial ends.
 */
#include "app/menu/MenuEquipTab.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"
#include "app/menu/ItemEquip.h"
#include "app/menu/Menu.h"
#include "app/menu/Popup.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Equip.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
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

namespace {

// Shares of the screen width. At a width of 400 the button takes 60 and the strip 340; a tab is 60
// wide too, so the five tabs of the create set (300) fit, while the seven of the friend set (420)
// have to scroll.
constexpr float GENDER_SHARE = 0.15f;
constexpr float TAB_SHARE = 0.15f;
// How much taller the edit area is than the emoji frame, in the frame's units.
constexpr float EDIT_ROOM = 50;
// Behind the cells, so that the drawings of dark items stand out.
constexpr std::uint32_t GRID_BACKGROUND = 0xF4EEF2;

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

// The category sets come first because make_strip puts collection_me into the tabs. The grid is
// made before the button and the strip, so Menu::equip_list exists before anything can ask for a
// refill.
MenuEquipTab::MenuEquipTab()
    : m_panel(std::make_shared<vx::Control>())
{
    m_panel->set_name("panel_equip");
    m_panel->set_size(Menu::sWidth, Menu::panel_height());
    m_panel->set_y(Menu::frame_height());
    Menu::collection_me.assign(Equip::CATEGORIES.begin(), Equip::CATEGORIES.end());
    Menu::collection_edit = { "skin" };
    Menu::collection_edit.insert(Menu::collection_edit.end(), Menu::collection_me.begin(), Menu::collection_me.end());
    Menu::collection_create = { "skin", "hair", "eyebrows", "eyes", "mouth" };
    Menu::collection_friend = { "top", "bottom", "onepiece", "feet", "accessories", "swimwear", "diving" };
    make_grid();
    make_gender_button();
    make_strip();
}

// Menu::btn_gender has to be assigned before set_gender_button, which reaches the button through
// that field. The button stays disabled until enable_gender turns it on.
void MenuEquipTab::make_gender_button()
{
    auto button = std::make_shared<vx::Button>();
    button->set_name("btn_gender");
    button->set_skin(vx::ButtonState::Up, Menu::picture("tab_equip_base"));
    button->set_size(Menu::sWidth * GENDER_SHARE, Menu::bar_height());
    float side = Menu::bar_height() * 0.7f;
    button->set_icon_size(side, side);
    button->set_enabled(false);
    button->triggered.connect([] { change_gender(); });
    Menu::btn_gender = button;
    set_gender_button(GameState::me ? GameState::me->gender : 0);
    m_panel->add_child(button);
}

void MenuEquipTab::make_strip()
{
    float x = Menu::sWidth * GENDER_SHARE;
    float width = Menu::sWidth - x;
    float bar = Menu::bar_height();
    auto base = std::make_shared<vx::Image>(Menu::picture("tab_equip_base"));
    base->set_x(x);
    base->set_width(width);
    base->set_height(bar);
    m_panel->add_child(base);

    auto strip = std::make_shared<vx::ScrollContainer>(vx::ScrollDirection::Horizontal);
    strip->set_name("tab_equip_container");
    strip->set_size(width, bar);
    strip->set_x(x);
    auto tabs = std::make_shared<vx::TabBar>();
    tabs->set_name("tab_equip");
    tabs->set_tab_width(Menu::sWidth * TAB_SHARE);
    auto selected = Menu::picture("tab_equip_on");
    // Finds its category by index through Menu::tab_equip, so that field is assigned before
    // set_collection puts the first items in. "hair", for instance, leads to "tab_equip_hair_off"
    // and "tab_equip_hair_on".
    tabs->set_tab_initializer([bar, selected](vx::Button& tab, int index) {
        std::string const& category = Menu::tab_equip->items()[static_cast<std::size_t>(index)];
        auto on = Menu::picture("tab_equip_" + category + "_on");
        tab.set_label({});
        tab.set_skin(vx::ButtonState::SelectedUp, selected);
        tab.set_icon(vx::ButtonState::Up, Menu::picture("tab_equip_" + category + "_off"));
        tab.set_icon(vx::ButtonState::Down, on);
        tab.set_icon(vx::ButtonState::SelectedUp, on);
        tab.set_icon_size(bar * 0.7f, bar * 0.7f);
    });
    Menu::tab_equip = tabs;
    Menu::tab_equip_container = strip;
    strip->content().add_child(tabs);
    set_collection(Menu::collection_me);
    // Connected after the first set is in, so building the strip starts no refill. Index -1 means
    // that no tab is selected.
    tabs->changed.connect([] {
        if (Menu::tab_equip->selected_index() != -1)
            update_equip_list();
    });
    strip->add_touch_listener([this](vx::TouchEvent& event) { on_strip_touch(event); });
    m_panel->add_child(strip);
}

void MenuEquipTab::make_grid()
{
    float bar = Menu::bar_height();
    // At a width of 400 a cell is 99, so four of them take 396 and fit in one row.
    float side = Menu::sWidth / 4 - 1;
    auto grid = std::make_shared<vx::List>();
    grid->set_name("equip_list");
    grid->set_size(Menu::sWidth, Menu::panel_height() - bar);
    grid->set_y(bar);
    auto background = std::make_shared<vx::Quad>(Menu::sWidth, Menu::panel_height() - bar, GRID_BACKGROUND);
    background->set_y(bar);
    m_panel->add_child(background);
    grid->set_cell_size(side, side);
    grid->set_item_renderer_factory([] { return std::make_shared<ItemEquip>(); });
    if (auto scroll_bar = Menu::make_scroll_bar())
        grid->set_scroll_bar(std::move(scroll_bar));
    Menu::equip_list = grid;
    m_panel->add_child(grid);
}

// A release is judged by the movement of the event before it, which is why m_last_move is stored
// only after the test. At a width of 600 the limit is 10: a last move of 4 stops the strip, one of
// 15 lets it run on.
void MenuEquipTab::on_strip_touch(vx::TouchEvent& event)
{
    // A slow release stops the strip where it is; only a flick lets it coast on.
    auto& strip = *Menu::tab_equip_container;
    auto touch = event.touch_on(strip);
    if (!touch)
        return;
    if (touch->phase == vx::TouchPhase::Ended && std::abs(m_last_move) < Menu::sWidth / 60)
        strip.stop_scrolling();
    m_last_move = touch->global.x - touch->previous_global.x;
}

// The grid is refilled either way: a new set does it by selecting its first tab, while an
// unchanged one needs the direct call.
void MenuEquipTab::set_collection(std::vector<std::string> const& set)
{
    if (!put_collection(set))
        update_equip_list();
}

// Size and scroll position are put right before the items go in, because putting them in selects a
// tab and so starts the refill.
bool MenuEquipTab::put_collection(std::vector<std::string> const& set)
{
    auto& tabs = *Menu::tab_equip;
    if (tabs.items() == set)
        return false;
    tabs.set_size(Menu::sWidth * TAB_SHARE * static_cast<float>(set.size()), Menu::bar_height());
    Menu::tab_equip_container->scroll_to_start();
    Menu::tab_equip_container->invalidate();
    tabs.set_items(set);
    return true;
}

void MenuEquipTab::select_first_category()
{
    Menu::tab_equip_container->scroll_to_start();
    Menu::tab_equip->set_selected_index(0);
}

void MenuEquipTab::enable_gender(bool enabled)
{
    Menu::btn_gender->set_enabled(enabled);
}

// The panel moves down by as much as the grid loses in height, so the grid's lower edge stays put.
// With a screen twice as wide as EMOJI_WIDTH, the 50 units become 100. Both values start from the
// full sizes, so repeated calls do not add up. Menu::content must already hold "equip", as at()
// throws otherwise.
void MenuEquipTab::make_room(bool lowered)
{
    float room = lowered ? EDIT_ROOM * Menu::sWidth / EmojiFrame::EMOJI_WIDTH : 0;
    auto const& panel = Menu::content.at("equip");
    panel->set_y(Menu::frame_height() + room);
    auto& grid = *Menu::equip_list;
    grid.set_size(Menu::sWidth, Menu::panel_height() - Menu::bar_height() - room);
}

void MenuEquipTab::set_gender_button(std::int64_t gender)
{
    std::string kind = gender == 1 ? "female" : "male";
    Menu::btn_gender->set_icon(vx::ButtonState::Up, Menu::picture("tab_equip_gender_" + kind + "_on"));
    Menu::btn_gender->set_icon(vx::ButtonState::Disabled, Menu::picture("tab_equip_gender_" + kind + "_off"));
}

PlayerConfig* MenuEquipTab::selected_player()
{
    return GameState::player_at(Menu::current_selected_player);
}

// An outfit holds one id per type, so another top in the "top" entry means that this one is not
// worn.
bool MenuEquipTab::is_worn(PlayerConfig const& player, Equip const& equip)
{
    auto casual = player.presets.find("casual");
    if (casual == player.presets.end())
        return false;
    auto worn = casual->second.find(equip.type);
    return worn != casual->second.end() && worn->second == equip.id;
}

// In create mode everything counts as owned. Otherwise the inventory of GameState::me is enough,
// even when the selected place holds somebody else.
bool MenuEquipTab::is_owned(PlayerConfig const& player, Equip const& equip)
{
    return Menu::bCreateMode || (GameState::me && GameState::me->inventory.contains(equip.id))
        || player.inventory.contains(equip.id);
}

bool MenuEquipTab::editing()
{
    return Menu::bEditMode || Menu::bCreateMode;
}

// In the editor a try-on shows on the mannequin alone, and the emoji frame follows only when
// with_frame asks for it. Outside the editor the frame is redrawn either way.
void MenuEquipTab::refresh_avatar(bool with_frame)
{
    if (editing() && Menu::edit_mannequin)
        Menu::edit_mannequin->update_equip();
    if (!editing() || with_frame)
        if (auto* frame = EmojiFrame::instance())
            frame->update_equip(Menu::current_selected_player);
}

// The trial is ended before the grid is emptied and filled. Without a selected tab the grid stays
// empty.
void MenuEquipTab::update_equip_list()
{
    auto* player = selected_player();
    if (!player || !Menu::equip_list)
        return;
    Menu::hide_group_buy();
    player->update_preview_preset("casual");
    refresh_avatar(false);

    auto& grid = *Menu::equip_list;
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

    int tab = Menu::tab_equip->selected_index();
    if (tab < 0)
        return;
    std::string const& category = Menu::tab_equip->items()[static_cast<std::size_t>(tab)];
    std::vector<vx::ListItem> items;
    if (category == "skin") {
        // The items refer to the entries and do not own them, so the entries must outlive the
        // grid's contents.
        for (auto const& skin : SKINS)
            items.push_back(vx::ListItem::ref(skin));
        grid.set_items(std::move(items));
        return;
    }
    std::vector<Equip const*> shown;
    for (auto const& [id, equip] : Assets::eq_list) {
        // A player of gender 0 sees items marked 0 or 3, since 3 passes for every player. Create
        // mode narrows the choice to items with minlvl 0.
        bool listed = equip.sale != 0 && equip.drawing && (equip.gender == player->gender || equip.gender == 3)
            && equip.cat == category && (!Menu::bCreateMode || equip.minlvl == 0);
        if (listed)
            shown.push_back(&equip);
    }
    // Cheapest first; items of equal price keep the order of eq_list.
    std::stable_sort(shown.begin(), shown.end(), [](Equip const* a, Equip const* b) { return a->zeny < b->zeny; });
    items.reserve(shown.size());
    for (auto const* equip : shown)
        items.push_back(vx::ListItem::ref(*equip));
    grid.set_items(std::move(items));
}

void MenuEquipTab::show_equip_buy(Equip const& equip)
{
    auto* player = selected_player();
    if (!player)
        return;
    // Without this, one press would also run the handler of the item tried before.
    Menu::btn_buy->triggered.disconnect_all();
    Menu::btn_cancel->triggered.disconnect_all();
    Menu::btn_buy_new_price = std::to_string(equip.zeny);
    Menu::show_group_buy();
    if (editing()) {
        if (Menu::edit_watermark)
            Menu::edit_watermark->set_visible(true);
    } else {
        EmojiFrame::display_watermark(true);
    }
    // The preview starts again from the worn outfit, so only one item is on trial at a time:
    // trying shoes after a hat shows the shoes without the hat.
    player->update_preview_preset("casual");
    player->equip_id(equip.id, "preview");
    refresh_avatar(false);
    Menu::btn_buy->triggered.connect([id = equip.id, price = equip.zeny] { buy(id, price); });
    Menu::btn_cancel->triggered.connect([] { withdraw(); });
}

void MenuEquipTab::withdraw()
{
    if (auto* player = selected_player()) {
        player->update_preview_preset("casual");
        refresh_avatar(false);
    }
    Menu::hide_group_buy();
    Menu::equip_list->set_selected_index(-1);
    ItemCustom::current_selected = Menu::equip_list->selected_index();
}

// An empty grid has no cell to ask. The cast holds because the factory in make_grid makes only
// ItemEquip.
void MenuEquipTab::redraw_cells()
{
    auto cells = Menu::equip_list->renderers();
    if (!cells.empty())
        static_cast<ItemEquip*>(cells.front())->update_buttons();
}

void MenuEquipTab::show_edit_text(std::string const& text)
{
    if (Menu::edit_text)
        Menu::edit_text->set_text(text);
}

// Null rows and rows that are not objects are skipped: three rows with one null give two ids.
std::vector<std::int64_t> MenuEquipTab::wardrobe_ids(std::vector<PlayerConfig::Row> const& rows)
{
    std::vector<std::int64_t> ids;
    for (auto const& row : rows)
        if (row && row->is_object())
            ids.push_back(vx::Json::integer(*row, "player_wardrobe_id"));
    return ids;
}

// There are three cases. A worn item of a fixed type stays on and the view is only refreshed; any
// other worn item is taken off, with eq_id 0; an item not yet worn goes on, with the wardrobe id
// from its inventory row.
void MenuEquipTab::wear(Equip const& equip, int index)
{
    ItemCustom::current_selected = index;
    Menu::hide_group_buy();
    auto* player = selected_player();
    if (!player)
        return;
    auto displaced = player->get_unequip(equip.id, "casual");
    std::int64_t eq_id = equip.id;
    std::int64_t wardrobe_id = 0;
    if (is_worn(*player, equip)) {
        if (is_fixed_type(equip.type)) {
            finish_wear(0, std::nullopt);
            return;
        }
        eq_id = 0;
    } else if (auto const* row = player->inventory.find(equip.id); row && *row && (*row)->is_object()) {
        wardrobe_id = vx::Json::integer(**row, "player_wardrobe_id");
    }
    if (!Menu::bEditMode) {
        // Outside the editor the outfit changes on this device only.
        finish_wear(eq_id, displaced);
        return;
    }
    Popup::show(loading());
    // The outfit changes only once the server has agreed, so a failed call leaves no outfit to
    // restore.
    Network::call(
        Network::equip_wardrobe, { { "player_wardrobe_id", wardrobe_id }, { "unequip", wardrobe_ids(displaced) } },
        [eq_id, displaced](nlohmann::json const&) {
            Popup::hide();
            if (Menu::instance())
                finish_wear(eq_id, displaced);
        },
        [](Network::Failure const&) { Popup::hide(); });
}

void MenuEquipTab::finish_wear(std::int64_t eq_id, std::optional<std::vector<PlayerConfig::Row>> const& displaced)
{
    auto* player = selected_player();
    if (!player)
        return;
    // No value means that "casual" stays as it is. An empty vector is different: the item still
    // goes on, with nothing to make way for it.
    if (displaced)
        player->equip_id(eq_id, "casual", displaced);
    player->update_preview_preset("casual");
    refresh_avatar(true);
    redraw_cells();
    Menu::equip_list->set_selected_index(-1);
}

// In create mode the tone is set at once, on this device only. Otherwise it is set when the server
// has accepted it, and the player is looked up again then.
void MenuEquipTab::choose_skin(std::int64_t id)
{
    show_edit_text(std::to_string(id));
    auto* player = selected_player();
    if (!player)
        return;
    if (Menu::bCreateMode) {
        player->skin = id;
        if (Menu::edit_mannequin)
            Menu::edit_mannequin->update_equip();
        redraw_cells();
        return;
    }
    Popup::show(loading());
    Network::call(
        Network::change_skin, { { "skin_id", id } },
        [id](nlohmann::json const&) {
            Popup::hide();
            auto* chosen = selected_player();
            if (!Menu::instance() || !chosen)
                return;
            chosen->skin = id;
            if (Menu::edit_mannequin)
                Menu::edit_mannequin->update_equip();
            if (auto* frame = EmojiFrame::instance())
                frame->update_equip(Menu::current_selected_player);
            redraw_cells();
        },
        [](Network::Failure const&) { Popup::hide(); });
}

void MenuEquipTab::buy(std::int64_t eq_id, std::int64_t price)
{
    auto* player = selected_player();
    // Exactly enough will do: with 100 zeny a price of 100 goes through, while 101 ends the trial
    // without a call.
    if (!GameState::me || !player || GameState::me->zeny < price) {
        withdraw();
        redraw_cells();
        return;
    }
    auto displaced = player->get_unequip(eq_id, "casual");
    auto place = GameState::config_players.find(Menu::current_selected_player);
    // The item may be for the player in another place. Then isPlayer is 0 and the unequip list
    // goes out empty, though the reply still swaps the displaced rows here.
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
            if (!Menu::instance() || !GameState::me || !buyer)
                return;
            Menu::update_zeny(-price);
            // Booked under GameState::me whoever wears the item, and before the cells are redrawn,
            // so that is_owned already finds it.
            GameState::me->inventory.set(eq_id, std::make_shared<nlohmann::json>(row));
            buyer->equip_id(eq_id, "casual", displaced);
            buyer->update_preview_preset("casual");
            refresh_avatar(true);
            Menu::hide_group_buy();
            redraw_cells();
            Menu::equip_list->set_selected_index(-1);
            ItemCustom::current_selected = -1;
        },
        [](Network::Failure const&) {
            Popup::hide();
            if (!Menu::instance())
                return;
            withdraw();
            redraw_cells();
        });
}

// The gender flips only after the server's reply. The button then shows the selected player's
// gender, or that of GameState::me when the place is empty, and the grid is refilled because its
// items are filtered by gender.
void MenuEquipTab::change_gender()
{
    Popup::show(loading());
    Network::call(
        Network::change_gender, nullptr,
        [](nlohmann::json const& reply) {
            Popup::hide();
            if (!Menu::instance() || !GameState::me)
                return;
            GameState::me->update_inventory(reply);
            GameState::me->gender = GameState::me->gender == 0 ? 1 : 0;
            auto* player = selected_player();
            set_gender_button(player ? player->gender : GameState::me->gender);
            update_equip_list();
        },
        [](Network::Failure const&) { Popup::hide(); });
}
