#include "app/menu/MenuEmojiTab.h"

#include "app/EmojiFrame.h"
#include "app/menu/BuyBar.h"
#include "app/menu/ItemEmoji.h"
#include "app/menu/MenuKit.h"
#include "app/menu/MenuState.h"
#include "app/menu/Popup.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/IdKey.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "app/util/network/Network.h"
#include "platform/core/Log.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/List.h"
#include "platform/ui/TabBar.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

void compose()
{
    if (auto* frame = EmojiFrame::instance())
        frame->update_emoji();
}

}

MenuEmojiTab::State MenuEmojiTab::s_state;

MenuEmojiTab::MenuEmojiTab(MenuKit& menu_kit)
    : m_panel(std::make_shared<vx::Control>())
{
    s_state.kit = &menu_kit;
    m_panel->set_name("panel_emoji");
    m_panel->set_size(kit().width(), kit().panel_height());
    m_panel->set_y(kit().frame_height());
    make_strip();
    make_grid();
    update_emoji_list();
    kit().state().emoji_list->set_selected_index(-1);
    ItemCustom::current_selected = kit().state().emoji_list->selected_index();
}

void MenuEmojiTab::make_strip()
{
    float width = kit().width();
    float bar = kit().bar_height();
    auto base = std::make_shared<vx::Image>(kit().picture("tab_equip_base"));
    base->set_width(width);
    base->set_height(bar);
    m_panel->add_child(base);

    auto tabs = std::make_shared<vx::TabBar>();
    tabs->set_name("tab_emoji");
    auto selected = kit().picture("tab_equip_on");
    float tab_width = bar * selected->width() / selected->height();
    tabs->set_tab_width(tab_width);
    tabs->set_size(tab_width * 3, bar);
    tabs->set_x((width - tab_width * 3) / 2);
    tabs->set_tab_initializer([bar, selected](vx::Button& tab, int index) {
        std::string count = std::to_string(index + 1);
        auto off = kit().picture("tab_emoji_" + count + "_off");
        auto on = kit().picture("tab_emoji_" + count + "_on");
        tab.set_label({});
        tab.set_skin(vx::ButtonState::SelectedUp, selected);
        tab.set_icon(vx::ButtonState::Up, off);
        tab.set_icon(vx::ButtonState::Down, on);
        tab.set_icon(vx::ButtonState::SelectedUp, on);
        tab.set_icon_size(bar * 0.7f, bar * 0.7f);
    });
    tabs->set_items({ "1", "2", "3" });
    tabs->changed.connect([] {
        if (kit().state().tab_emoji->selected_index() != -1)
            kit().update_emoji_list();
    });
    kit().state().tab_emoji = tabs;
    m_panel->add_child(tabs);
}

void MenuEmojiTab::make_grid()
{
    float bar = kit().bar_height();
    float cell_width = kit().width() / 2 - 1;
    float cell_height = kit().width() / 2 * Emoji::EMOJI_THUMBNAIL_HEIGHT / Emoji::EMOJI_THUMBNAIL_WIDTH;
    auto grid = std::make_shared<vx::List>();
    grid->set_name("emoji_list");
    grid->set_size(kit().width(), kit().panel_height() - bar);
    grid->set_y(bar);
    // Under a grid shorter than the panel (few emojis, or a last row cut short) lies the panel.
    auto background = std::make_shared<vx::Quad>(kit().width(), kit().panel_height() - bar, MenuKit::PANEL);
    background->set_y(bar);
    m_panel->add_child(background);
    grid->set_cell_size(cell_width, cell_height);
    grid->set_item_renderer_factory([] { return std::make_shared<ItemEmoji>(kit()); });
    if (auto scroll_bar = kit().make_scroll_bar())
        grid->set_scroll_bar(std::move(scroll_bar));
    kit().state().emoji_list = grid;
    m_panel->add_child(grid);
}

void MenuEmojiTab::update_emoji_list()
{
    auto& grid = *kit().state().emoji_list;
    grid.stop_scrolling();
    grid.scroll_to_start();
    grid.remove_all();

    std::int64_t friends = kit().state().tab_emoji->selected_index();
    std::vector<Emoji const*> shown;
    for (auto const& [id, emoji] : Assets::emoji_list)
        if (emoji.avatar_count == friends)
            shown.push_back(&emoji);
    std::stable_sort(shown.begin(), shown.end(), [](Emoji const* a, Emoji const* b) {
        if (a->avatar_count != b->avatar_count)
            return a->avatar_count < b->avatar_count;
        return a->zeny < b->zeny;
    });
    std::vector<vx::ListItem> items;
    items.reserve(shown.size());
    for (auto const* emoji : shown)
        items.push_back(vx::ListItem::ref(*emoji));
    grid.set_items(std::move(items));

    if (GameState::curr_emoji.empty() || GameState::prev_emoji.empty())
        return;
    GameState::curr_emoji = GameState::prev_emoji;
    compose();
    kit().hide_group_buy();
    select_applied();
}

void MenuEmojiTab::show_emoji_buy(Emoji const& emoji)
{
    kit().state().btn_buy->triggered.disconnect_all();
    kit().state().btn_cancel->triggered.disconnect_all();
    kit().state().btn_buy_new_price = std::to_string(emoji.zeny);
    kit().show_group_buy();
    EmojiFrame::display_watermark(true);
    GameState::curr_emoji = emoji.id;
    compose();
    kit().state().btn_buy->triggered.connect([id = emoji.id, price = emoji.zeny] { buy(id, price); });
    kit().state().btn_cancel->triggered.connect([] { withdraw(); });
}

void MenuEmojiTab::buy(std::string const& id, std::int64_t price)
{
    if (!GameState::me || GameState::me->zeny < price) {
        if (GameState::me)
            BuyBar::tell_short_of_coins(price - GameState::me->zeny);
        withdraw();
        return;
    }
    Popup::show(Locale::t("Loading... Please Standby."));
    Network::call(
        Network::buy_emoji, { { "emoji_id", id } },
        [id, price](nlohmann::json const&) {
            Popup::hide();
            if (!s_state.kit)
                return;
            kit().update_zeny(-price);
            bought(id);
        },
        [](Network::Failure const&) {
            Popup::hide();
            if (s_state.kit)
                withdraw();
        });
}

void MenuEmojiTab::bought(std::string const& id)
{
    if (auto number = IdKey::parse(id))
        GameState::me->emoji.push_back(*number);
    else
        vx::Log::warning("emoji \"" + id + "\" was bought but its id is not a number, so it cannot be kept as owned");
    GameState::prev_emoji = GameState::curr_emoji;
    compose();
    kit().hide_group_buy();
    redraw_cells();
    select_applied();
    kit().update_pax_buttons();
}

void MenuEmojiTab::withdraw()
{
    GameState::curr_emoji = GameState::prev_emoji;
    compose();
    kit().hide_group_buy();
    redraw_cells();
    select_applied();
}

void MenuEmojiTab::redraw_cells()
{
    auto cells = kit().state().emoji_list->renderers();
    if (!cells.empty())
        static_cast<ItemEmoji*>(cells.front())->update_buttons();
}

void MenuEmojiTab::select_applied()
{
    auto applied = Assets::emoji_list.find(GameState::prev_emoji);
    kit().state().emoji_list->set_selected_item(
        applied != Assets::emoji_list.end() ? vx::ListItem::ref(applied->second) : vx::ListItem {});
    ItemCustom::current_selected = kit().state().emoji_list->selected_index();
}

void MenuEmojiTab::reset()
{
    s_state = {};
}

MenuKit& MenuEmojiTab::kit()
{
    return MenuKit::required(s_state.kit, "MenuEmojiTab");
}
