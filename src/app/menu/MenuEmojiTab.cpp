/*
 * Builds the emoji panel and runs the trying and buying of emojis. The chosen tab, the filter and
 * the search text decide what shown_emojis() returns, and fill_grid() puts that into the list. Two
 * ids in GameState carry the selection: curr_emoji is the one in the frame, perhaps on trial, and
 * prev_emoji is the one applied. A trial changes the first; buying copies it to the second, and
 * withdrawing copies the second back. Callbacks reach the tab through s_state, which may have been
 * emptied by the time they run.
 */
#include "app/menu/MenuEmojiTab.h"

#include "app/EmojiFrame.h"
#include "app/menu/BuyBar.h"
#include "app/menu/EmojiPicks.h"
#include "app/menu/EmojiSearch.h"
#include "app/menu/ItemEmoji.h"
#include "app/menu/MenuKit.h"
#include "app/menu/MenuState.h"
#include "app/menu/PersonalThumbnails.h"
#include "app/menu/Popup.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/IdKey.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "app/util/Services.h"
#include "app/util/TextStyles.h"
#include "app/util/network/Network.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Juggler.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/List.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"
#include "platform/vector/PackRegistry.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// The filter row under the people-count strip, as a share of the strip's height.
constexpr float FILTER_ROW = 0.75f;
constexpr std::uint32_t SEARCH_TEXT = 0x5A4A66;
constexpr std::uint32_t SEARCH_PROMPT = 0x9A8F9E;

// Redraws the frame from the current emoji. It is called after curr_emoji has been set, and does
// nothing while there is no frame.
void compose()
{
    if (auto* frame = EmojiFrame::instance())
        frame->update_emoji();
}

}

MenuEmojiTab::State MenuEmojiTab::s_state;

// The order matters: the first fill reads the tab strip, the search field, the grid and the label
// for an empty result, so all of them must exist. The thumbnail maker is also in place before the
// first cells are asked for.
MenuEmojiTab::MenuEmojiTab(MenuKit& menu_kit)
    : m_panel(std::make_shared<vx::Control>())
{
    s_state.kit = &menu_kit;
    s_state.instance = this;
    m_panel->set_name("panel_emoji");
    m_panel->set_size(kit().width(), kit().panel_height());
    m_panel->set_y(kit().frame_height());
    make_strip();
    make_filters();
    make_grid();
    make_personal_thumbnails();
    update_emoji_list();
    // The panel opens with nothing marked, although the fill may have selected the applied emoji.
    // ItemCustom keeps its own copy of the index, which has to follow each change made here.
    kit().state().emoji_list->set_selected_index(-1);
    ItemCustom::current_selected = kit().state().emoji_list->selected_index();
}

MenuEmojiTab::~MenuEmojiTab()
{
    // A newer tab may have registered itself before this one is destroyed; its pointer must then
    // stay.
    if (s_state.instance == this)
        s_state.instance = nullptr;
    // The same goes for the shared thumbnail hooks: they are cleared if they still belong to this
    // tab's maker.
    if (m_thumbnails && ItemEmoji::personal == m_thumbnails) {
        ItemEmoji::personal = nullptr;
        EmojiFrame::avatars_changed = nullptr;
    }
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
    // Keeps the proportions of the picture. A picture of 200 by 100 on a bar of 60 gives tabs 120
    // wide, 360 for the three, which start at x 140 in a width of 640.
    float tab_width = bar * selected->width() / selected->height();
    tabs->set_tab_width(tab_width);
    tabs->set_size(tab_width * 3, bar);
    tabs->set_x((width - tab_width * 3) / 2);
    tabs->set_tab_initializer([bar, selected](vx::Button& tab, int index) {
        // Indices start at 0 and picture names at 1, so the first tab uses tab_emoji_1_off and
        // tab_emoji_1_on.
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
    // Connected after the items are set, so a change of selection caused by filling the strip does
    // not reach the handler. The handler reads tab_emoji, which is stored just below.
    tabs->changed.connect([] {
        if (kit().state().tab_emoji->selected_index() != -1)
            kit().update_emoji_list();
    });
    kit().state().tab_emoji = tabs;
    m_panel->add_child(tabs);
}

void MenuEmojiTab::make_grid()
{
    // The grid starts under the strip and the filter row: a bar height of 60 gives 60 + 45 = 105.
    float top = kit().bar_height() * (1 + FILTER_ROW);
    // Two cells fit side by side: a width of 640 gives 319 each, 638 together. The height is taken
    // from half the width and the thumbnail's proportions.
    float cell_width = kit().width() / 2 - 1;
    float cell_height = kit().width() / 2 * Emoji::EMOJI_THUMBNAIL_HEIGHT / Emoji::EMOJI_THUMBNAIL_WIDTH;
    auto grid = std::make_shared<vx::List>();
    grid->set_name("emoji_list");
    grid->set_size(kit().width(), kit().panel_height() - top);
    grid->set_y(top);
    // Under a grid shorter than the panel (few emojis, or a last row cut short) lies the panel.
    auto background = std::make_shared<vx::Quad>(kit().width(), kit().panel_height() - top, MenuKit::PANEL);
    background->set_y(top);
    m_panel->add_child(background);
    grid->set_cell_size(cell_width, cell_height);
    // redraw_cells() and the thumbnail callback cast the list's renderers to ItemEmoji, so this
    // factory must go on making that type or one derived from it.
    grid->set_item_renderer_factory([] { return std::make_shared<ItemEmoji>(kit()); });
    if (auto scroll_bar = kit().make_scroll_bar())
        grid->set_scroll_bar(std::move(scroll_bar));
    kit().state().emoji_list = grid;
    m_panel->add_child(grid);

    m_empty = std::make_shared<vx::Label>(std::string(), TextStyles::body(kit().bar_height() * 0.3f, SEARCH_PROMPT));
    m_empty->set_name("emoji_empty");
    auto style = m_empty->style();
    style.align = vx::TextAlign::Center;
    m_empty->set_style(style);
    m_empty->set_size(kit().width(), 0);
    m_empty->set_y(top + kit().bar_height() * 0.5f);
    m_empty->set_touchable(false);
    m_empty->set_visible(false);
    m_panel->add_child(m_empty);
}

void MenuEmojiTab::make_filters()
{
    float width = kit().width();
    float row = kit().bar_height() * FILTER_ROW;
    float top = kit().bar_height();
    float side = row * 0.8f;
    float gap = row * 0.2f;
    float bar_height = row * 0.75f;
    float bar_top = top + (row - bar_height) / 2;
    // Leaves room for two square buttons and the gaps around them. With a width of 640 and a row
    // of 45, side is 36 and gap is 9, so the bar is 640 - 90 - 18 = 532 wide and ends at 541. The
    // buttons then stand at 550 and 595, with 9 left at the right edge.
    float bar_width = width - 2 * (side + gap) - 2 * gap;

    // The row lies on the panel, as the grid under it does.
    auto ground = std::make_shared<vx::Quad>(width, row, MenuKit::PANEL);
    ground->set_y(top);
    m_panel->add_child(ground);

    auto bar = std::make_shared<vx::Image>(kit().picture("search_bar"));
    bar->set_width(bar_width);
    bar->set_height(bar_height);
    bar->set_position(gap, bar_top);
    bar->set_touchable(false);
    m_panel->add_child(bar);
    auto icon = std::make_shared<vx::Image>(kit().picture("ico_search"));
    float icon_side = bar_height * 0.55f;
    icon->set_width(icon_side);
    icon->set_height(icon_side);
    icon->set_position(gap + bar_height * 0.3f, bar_top + (bar_height - icon_side) / 2);
    icon->set_touchable(false);
    m_panel->add_child(icon);

    m_search = std::make_shared<vx::TextInput>();
    m_search->set_name("emoji_search");
    m_search->set_text_style(TextStyles::body(bar_height * 0.45f, SEARCH_TEXT));
    m_search->set_prompt_style(TextStyles::body(bar_height * 0.45f, SEARCH_PROMPT));
    float field_left = icon->x() + icon_side + bar_height * 0.25f;
    // The field runs from just after the icon to 0.3 of the bar's height before the bar's end. In
    // the same example the bar is 33.75 high, the field starts at 46.125 and is 484.75 wide.
    m_search->set_size(gap + bar_width - field_left - bar_height * 0.3f, bar_height);
    m_search->set_position(field_left, bar_top);
    // The handler looks the tab up when it runs and holds no pointer of its own, so input after
    // the tab's end has no effect.
    m_search->changed.connect([] {
        if (auto* tab = s_state.instance)
            tab->refilter();
    });
    m_panel->add_child(m_search);

    // The buttons are made here and placed afterwards, since make_filter_button() sets their size
    // but no position.
    make_filter_button(m_recent, "recent", Filter::Recent);
    make_filter_button(m_favourites, "favourite", Filter::Favourites);
    m_recent->set_position(width - 2 * (side + gap), top + (row - side) / 2);
    m_favourites->set_position(width - (side + gap), top + (row - side) / 2);
}

// The name picks the pictures: "recent" gives ico_recent_off and ico_recent_on.
void MenuEmojiTab::make_filter_button(std::shared_ptr<vx::Button>& button, std::string const& name, Filter filter)
{
    float side = kit().bar_height() * FILTER_ROW * 0.8f;
    button = std::make_shared<vx::Button>();
    button->set_name("filter_" + name);
    button->set_icon(vx::ButtonState::Up, kit().picture("ico_" + name + "_off"));
    button->set_icon(vx::ButtonState::Down, kit().picture("ico_" + name + "_on"));
    button->set_icon(vx::ButtonState::SelectedUp, kit().picture("ico_" + name + "_on"));
    button->set_icon_size(side * 0.8f, side * 0.8f);
    button->set_size(side, side);
    button->triggered.connect([filter] {
        // Tapping the filter that is already on turns it off and shows the whole tab again.
        if (auto* tab = s_state.instance)
            tab->choose_filter(tab->m_filter == filter ? Filter::All : filter);
    });
    m_panel->add_child(button);
}

void MenuEmojiTab::make_personal_thumbnails()
{
    // Personal thumbnails need the setting, a factory for mannequins and the emoticon_emoji
    // drawing. If one is missing, m_thumbnails stays null and the hooks are left alone.
    if (!Services::settings().personal_thumbnails() || !Assets::mannequin_factory
        || !vx::PackRegistry::drawing("emoticon_emoji"))
        return;
    // The pictures are made in whole pixels at the size of a grid cell, before the one unit that
    // make_grid() takes off the cell's width.
    int height = static_cast<int>(
        std::lround(kit().width() / 2 * Emoji::EMOJI_THUMBNAIL_HEIGHT / Emoji::EMOJI_THUMBNAIL_WIDTH));
    int width = static_cast<int>(std::lround(kit().width() / 2));
    // An empty cache folder is passed on as an empty path; joining it with "thumbnails" would give
    // a folder relative to the working directory.
    m_thumbnails = std::make_shared<PersonalThumbnails>(PersonalThumbnails::Options { .width = width,
        .height = height,
        .folder = Assets::cache_folder.empty() ? std::filesystem::path() : Assets::cache_folder / "thumbnails" });
    // The maker stores this callback itself, so a shared pointer in it would form a cycle and the
    // maker would never be released.
    std::weak_ptr<PersonalThumbnails> weak = m_thumbnails;
    m_thumbnails->wake = [weak] {
        auto maker = weak.lock();
        // wake may be called while the maker is already being advanced, and the test keeps it from
        // being added to the juggler twice.
        if (maker && s_state.kit && !kit().juggler().contains(maker.get()))
            kit().juggler().add(maker);
    };
    m_thumbnails->ready = [](std::string const& id) {
        if (!s_state.kit)
            return;
        // Finished pictures go to the cells that hold this emoji at the moment. Cells are looked
        // up by id because the list's contents may have changed since the picture was asked for.
        for (auto* cell : kit().state().emoji_list->renderers())
            if (auto const* emoji = cell->data().get<Emoji>(); emoji && emoji->id == id)
                static_cast<ItemEmoji*>(cell)->show_thumbnail();
    };
    ItemEmoji::personal = m_thumbnails;
    // Drawn while the tab is in view, or when it comes into view: a try-on in the wardrobe or a
    // friend placed in the characters tab draws nothing meanwhile.
    EmojiFrame::avatars_changed = [] {
        if (auto* tab = s_state.instance) {
            // The flag is raised first, because shown() does nothing without it. Several changes
            // while the tab is hidden thus end in a single redraw.
            tab->m_outfits_changed = true;
            if (tab->m_panel->visible())
                tab->shown();
        }
    };
    prefetch_all();
}

// Reads and clears the flag in one step, so coming into view without a change of outfit costs
// nothing.
void MenuEmojiTab::shown()
{
    if (!std::exchange(m_outfits_changed, false))
        return;
    // The cells on screen ask first when they redraw; the rest of the catalogue follows.
    redraw_cells();
    prefetch_all();
}

void MenuEmojiTab::prefetch_all()
{
    if (!ItemEmoji::personal)
        return;
    // Collects pointers into Assets::emoji_list and no copies, so the catalogue's entries have to
    // stay where they are while the maker uses them.
    std::vector<Emoji const*> all;
    for (auto const& [id, emoji] : Assets::emoji_list)
        all.push_back(&emoji);
    ItemEmoji::personal->prefetch(all);
}

void MenuEmojiTab::update_text()
{
    m_search->set_prompt(Locale::t("Search"));
    m_empty->set_text(Locale::t("No emoji found"));
    // The search reads the texts of the language shown.
    if (!m_search->text().empty())
        refilter();
}

// At most one of the two buttons is lit, and All leaves both dark. The search text is kept, so
// filter and search apply together.
void MenuEmojiTab::choose_filter(Filter filter)
{
    m_filter = filter;
    m_recent->set_selected(filter == Filter::Recent);
    m_favourites->set_selected(filter == Filter::Favourites);
    refilter();
}

// Narrows the catalogue in steps: first the tab's avatar count, together with the filter if one is
// on, then the search. The tab's index is compared directly with avatar_count, so the first tab
// shows the emojis whose count is 0.
std::vector<Emoji const*> MenuEmojiTab::shown_emojis() const
{
    std::int64_t friends = kit().state().tab_emoji->selected_index();
    // Gives null for an id that is missing from the catalogue or belongs to another tab, so stored
    // picks of either kind are skipped.
    auto of_tab = [friends](std::string const& id) -> Emoji const* {
        auto found = Assets::emoji_list.find(id);
        return found != Assets::emoji_list.end() && found->second.avatar_count == friends ? &found->second : nullptr;
    };
    std::vector<Emoji const*> shown;
    if (m_filter != Filter::All) {
        // Most recent first; favourites in the order they were marked.
        for (auto const& id : m_filter == Filter::Recent ? EmojiPicks::recent() : EmojiPicks::favourites())
            if (auto const* emoji = of_tab(id))
                shown.push_back(emoji);
    } else {
        for (auto const& [id, emoji] : Assets::emoji_list)
            if (emoji.avatar_count == friends)
                shown.push_back(&emoji);
        // Within a tab the counts are equal, so the price decides. Being stable, the sort keeps
        // the catalogue's order among equal prices: 100, 0, 100 becomes 0, then the first 100,
        // then the second.
        std::stable_sort(shown.begin(), shown.end(), [](Emoji const* a, Emoji const* b) {
            if (a->avatar_count != b->avatar_count)
                return a->avatar_count < b->avatar_count;
            return a->zeny < b->zeny;
        });
    }
    return EmojiSearch::filter(shown, m_search->text(), Locale::current_language);
}

void MenuEmojiTab::fill_grid()
{
    auto& grid = *kit().state().emoji_list;
    // Scrolling is stopped and the position set back before the items go, so a new selection of
    // emojis is seen from its start.
    grid.stop_scrolling();
    grid.scroll_to_start();
    grid.remove_all();
    auto shown = shown_emojis();
    std::vector<vx::ListItem> items;
    items.reserve(shown.size());
    for (auto const* emoji : shown)
        items.push_back(vx::ListItem::ref(*emoji));
    grid.set_items(std::move(items));
    m_empty->set_visible(shown.empty());
}

// Fills the grid again for a changed filter or search text. Unlike update_emoji_list() it leaves
// curr_emoji, the frame and the buy bar as they are, so a trial goes on.
void MenuEmojiTab::refilter()
{
    fill_grid();
    // The emoji in the frame stays marked, on trial or applied, and no trial starts again.
    auto shown = Assets::emoji_list.find(GameState::curr_emoji);
    kit().state().emoji_list->set_selected_item(
        shown != Assets::emoji_list.end() ? vx::ListItem::ref(shown->second) : vx::ListItem {});
    ItemCustom::current_selected = kit().state().emoji_list->selected_index();
}

// Fills the grid and ends a trial, if one is running, by returning to the applied emoji. While
// either id is still empty there is nothing to go back to, and the grid alone is filled.
void MenuEmojiTab::update_emoji_list()
{
    fill_grid();
    if (GameState::curr_emoji.empty() || GameState::prev_emoji.empty())
        return;
    GameState::curr_emoji = GameState::prev_emoji;
    compose();
    kit().hide_group_buy();
    select_applied();
}

// Puts an emoji on trial: it goes into the frame with the watermark and the buy bar appears.
// prev_emoji is left untouched, which is what lets withdraw() restore it.
void MenuEmojiTab::show_emoji_buy(Emoji const& emoji)
{
    // The handlers of an earlier trial have to go first. Otherwise, after trying one emoji and
    // then another, a single tap on Buy would buy both.
    kit().state().btn_buy->triggered.disconnect_all();
    kit().state().btn_cancel->triggered.disconnect_all();
    kit().state().btn_buy_new_price = std::to_string(emoji.zeny);
    kit().show_group_buy();
    EmojiFrame::display_watermark(true);
    GameState::curr_emoji = emoji.id;
    compose();
    // Id and price are copied into the handler, so the purchase does not depend on the reference
    // still being valid when the button is tapped.
    kit().state().btn_buy->triggered.connect([id = emoji.id, price = emoji.zeny] { buy(id, price); });
    kit().state().btn_cancel->triggered.connect([] { withdraw(); });
}

void MenuEmojiTab::buy(std::string const& id, std::int64_t price)
{
    // Having exactly the price is enough. With 300 coins and a price of 500 the player is told
    // that 200 are missing, and the trial ends without a call to the server.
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
            // The popup is taken away before the test, so it goes even when the menu has been
            // closed meanwhile.
            Popup::hide();
            if (!s_state.kit)
                return;
            // The coins are deducted after the server has confirmed the purchase; a failed call
            // leaves them alone and withdraws the trial.
            kit().update_zeny(-price);
            bought(id);
        },
        [](Network::Failure const&) {
            Popup::hide();
            if (s_state.kit)
                withdraw();
        });
}

// Makes the trial permanent. The emoji is added to the owned ones before the cells are redrawn, so
// they draw from the new state.
void MenuEmojiTab::bought(std::string const& id)
{
    // Ownership is kept as a number. An id that does not parse is logged and not recorded, yet the
    // emoji is still applied below.
    if (auto number = IdKey::parse(id))
        GameState::me->emoji.push_back(*number);
    else
        vx::Log::warning("emoji \"" + id + "\" was bought but its id is not a number, so it cannot be kept as owned");
    // The opposite assignment to the one in withdraw(): the emoji on trial becomes the applied
    // one, and select_applied() then marks it.
    GameState::prev_emoji = GameState::curr_emoji;
    EmojiPicks::applied(id);
    compose();
    kit().hide_group_buy();
    redraw_cells();
    select_applied();
    kit().update_pax_buttons();
}

// Ends a trial without a purchase, on Cancel, on too few coins or on a failed call. The old id
// must be back before compose(), which draws from it.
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
    // The grid may have no cells, for instance after a search without results, and front() must
    // not be called then.
    if (!cells.empty())
        static_cast<ItemEmoji*>(cells.front())->update_buttons();
}

// Marks the applied emoji, or passes an empty item when its id is not in the catalogue. The index
// is read back from the list afterwards, so ItemCustom agrees with what the list accepted.
void MenuEmojiTab::select_applied()
{
    auto applied = Assets::emoji_list.find(GameState::prev_emoji);
    kit().state().emoji_list->set_selected_item(
        applied != Assets::emoji_list.end() ? vx::ListItem::ref(applied->second) : vx::ListItem {});
    ItemCustom::current_selected = kit().state().emoji_list->selected_index();
}

// Drops the kit and the instance. Handlers that test either of them then do nothing, while a
// direct call to kit() throws.
void MenuEmojiTab::reset()
{
    s_state = {};
}

MenuKit& MenuEmojiTab::kit()
{
    return MenuKit::required(s_state.kit, "MenuEmojiTab");
}
