#include "app/menu/Menu.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"

#include "app/menu/BuyBar.h"
#include "app/menu/CoinDisplay.h"
#include "app/menu/Dialog.h"
#include "app/menu/DialogLanguage.h"
#include "app/menu/ItemCustom.h"
#include "app/menu/ItemEquip.h"
#include "app/menu/MenuDoneTab.h"
#include "app/menu/MenuEditFlow.h"
#include "app/menu/MenuEmojiTab.h"
#include "app/menu/MenuEquipTab.h"
#include "app/menu/MenuPaxTab.h"
#include "app/menu/MenuWelcome.h"
#include "app/menu/Popup.h"
#include "app/menu/SideDrawer.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "app/util/TextStyles.h"
#include "app/util/network/Network.h"
#include "app/util/network/NetworkData.h"
#include "app/util/network/PayingCall.h"
#include "platform/core/ScopeGuard.h"
#include "platform/gfx/Juggler.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/GroupedList.h"
#include "platform/ui/Label.h"
#include "platform/ui/List.h"
#include "platform/ui/ScrollContainer.h"
#include "platform/ui/SimpleScrollBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"

#include <stdexcept>

namespace {

constexpr std::uint32_t DONE_PANEL = 0xF4EEF2;

std::string const TAB_IDS[] = { "emoji", "pax", "equip", "done" };

}

float Menu::sWidth = 0;
float Menu::sHeight = 0;
std::shared_ptr<vx::TabBar> Menu::tab_bot;
std::map<std::string, std::shared_ptr<vx::Control>, std::less<>> Menu::content;
bool Menu::bWelcomeMode = false;
bool Menu::bEditMode = false;
bool Menu::bCreateMode = false;
std::string Menu::current_selected_player;
std::string Menu::current_selected_player_id;
std::string Menu::prev_selected_player;
Menu::Display Menu::display;
std::shared_ptr<vx::Button> Menu::btn_zeny;
std::shared_ptr<vx::Button> Menu::btn_side_open;
std::shared_ptr<vx::Control> Menu::group_done;
std::shared_ptr<vx::Button> Menu::btn_done;
std::shared_ptr<BuyBar> Menu::group_buy;
std::shared_ptr<vx::Button> Menu::btn_buy;
std::shared_ptr<vx::Button> Menu::btn_cancel;
std::string Menu::btn_buy_new_price;
std::shared_ptr<vx::Control> Menu::group_welcome;
std::shared_ptr<vx::TabBar> Menu::tab_emoji;
std::shared_ptr<vx::List> Menu::emoji_list;
std::map<std::string, std::shared_ptr<vx::Button>, std::less<>> Menu::pax_button;
std::map<std::string, std::shared_ptr<vx::Button>, std::less<>> Menu::pax_edit_button;
std::shared_ptr<vx::Control> Menu::pax_container;
std::shared_ptr<vx::GroupedList> Menu::pax_list;
std::shared_ptr<vx::TextInput> Menu::pax_search;
std::shared_ptr<vx::Control> Menu::edit_container;
std::shared_ptr<Mannequin> Menu::edit_mannequin;
std::shared_ptr<vx::DisplayObject> Menu::edit_watermark;
std::shared_ptr<vx::Label> Menu::edit_text;
std::shared_ptr<vx::Button> Menu::btn_edit_close;
std::shared_ptr<vx::Control> Menu::group_player;
std::shared_ptr<vx::Label> Menu::text_player;
std::shared_ptr<vx::List> Menu::equip_list;
std::shared_ptr<vx::TabBar> Menu::tab_equip;
std::shared_ptr<vx::ScrollContainer> Menu::tab_equip_container;
std::shared_ptr<vx::Button> Menu::btn_gender;
std::vector<std::string> Menu::collection_me;
std::vector<std::string> Menu::collection_edit;
std::vector<std::string> Menu::collection_create;
std::vector<std::string> Menu::collection_friend;
std::shared_ptr<vx::Button> Menu::btn_facebook;
std::shared_ptr<vx::Button> Menu::btn_line;
std::shared_ptr<vx::Button> Menu::btn_gallery;

Menu* Menu::s_instance = nullptr;
StaticPictures Menu::s_pictures;
vx::Juggler* Menu::s_juggler = nullptr;
vx::Drawers* Menu::s_drawers = nullptr;
std::function<std::shared_ptr<vx::SimpleScrollBar>()> Menu::s_scroll_bar;
std::shared_ptr<SideDrawer> Menu::s_side_drawer;
std::shared_ptr<CoinDisplay> Menu::s_coins;
std::shared_ptr<MenuWelcome> Menu::s_welcome;
std::shared_ptr<MenuEmojiTab> Menu::s_emoji_tab;
std::shared_ptr<MenuPaxTab> Menu::s_pax_tab;
std::shared_ptr<MenuEditFlow> Menu::s_edit_flow;
std::shared_ptr<MenuEquipTab> Menu::s_equip_tab;
std::shared_ptr<MenuDoneTab> Menu::s_done_tab;

Menu::Menu(Needs const& needs)
{
    if (s_instance)
        throw std::logic_error("Menu: there is one menu, and it exists already");
    if (needs.width <= 0 || needs.height <= 0)
        throw std::invalid_argument("Menu: the stage size must be positive");
    // A menu that could not be made leaves nothing half made behind.
    vx::ScopeGuard reset_on_failure([] { reset(); });
    build(needs);
    reset_on_failure.dismiss();
}

void Menu::build(Needs const& needs)
{
    s_instance = this;
    sWidth = needs.width;
    sHeight = needs.height;
    content.clear();
    s_pictures = needs.pictures;
    s_juggler = &needs.juggler;
    s_drawers = &needs.drawers;
    s_scroll_bar = needs.scroll_bar;
    set_name("menu");
    set_size(sWidth, sHeight);

    Popup::create(needs.pop_ups, sWidth, sHeight, s_pictures);
    DialogLanguage::create(needs.pop_ups, sWidth, sHeight, s_pictures);
    Dialog::initialize(make_scroll_bar());

    s_welcome = std::make_shared<MenuWelcome>();

    display.zeny = GameState::me ? static_cast<double>(GameState::me->zeny) : 0;
    float coin_height = bar_height() * 0.5f;
    s_coins = std::make_shared<CoinDisplay>(sWidth * 0.32f, coin_height);
    s_coins->set_position(sWidth - s_coins->explicit_width() - coin_height * 0.4f, coin_height * 0.4f);
    btn_zeny = s_coins;

    make_menu_button();
    s_side_drawer = std::make_shared<SideDrawer>(sWidth * DRAWER_SHARE, sHeight);
    s_drawers->set_left_drawer(s_side_drawer, sWidth * DRAWER_SHARE);

    make_tab_bar();
    make_done_strip();
    group_buy = std::make_shared<BuyBar>();
    btn_buy = group_buy->buy_button();
    btn_cancel = group_buy->cancel_button();
    group_welcome = s_welcome->strip();

    s_emoji_tab = std::make_shared<MenuEmojiTab>();
    content["emoji"] = s_emoji_tab->panel();
    init_pax_content(needs.pop_ups);
    s_edit_flow = std::make_shared<MenuEditFlow>(s_welcome->cover());
    init_equip_content();
    s_done_tab = std::make_shared<MenuDoneTab>();
    content["done"] = s_done_tab->panel();

    // Drawing order: the panels, the welcome cover over the frame, the bottom band and what
    // lies on it, then the controls at the top.
    add_child(s_emoji_tab->panel());
    add_child(s_pax_tab->panel());
    add_child(s_equip_tab->panel());
    add_child(s_done_tab->panel());
    add_child(s_welcome->cover());
    add_child(edit_container);
    add_child(tab_bot);
    add_child(group_done);
    add_child(group_buy);
    add_child(group_welcome);
    add_child(btn_zeny);
    add_child(btn_side_open);
    add_child(group_player);

    current_selected_player = "p1";
    auto p1 = GameState::config_players.find("p1");
    current_selected_player_id = p1 != GameState::config_players.end() ? p1->second : std::string();

    btn_done->triggered.connect([] { done_clicked(); });
    s_side_drawer->edit().triggered.connect([] { edit_character_mode(); });
    Mannequin::touch_actions.edit_player = [](std::string const& slot) {
        change_current_player(slot);
        tab_bot->set_selected_index(TAB_EQUIP);
    };
    Mannequin::touch_actions.pick_friend = [](std::string const& slot) { MenuPaxTab::pick_for(slot); };

    m_language_subscription = Locale::subscribe([] { update_text(); }, Locale::Rank::Menu);
    NetworkData::coins_granted = [](std::int64_t coins) { update_zeny(coins); };
    PayingCall::reloaded = [] {
        if (!s_instance)
            return;
        if (s_juggler && GameState::me)
            CoinDisplay::count_to(GameState::me->zeny);
        update_emoji_list();
        update_equip_list();
        // A refill keeps cells whose data is unchanged: each draws its price or owned mark anew.
        for (auto const* grid : { emoji_list.get(), equip_list.get() }) {
            auto cells = grid ? grid->renderers() : decltype(grid->renderers()) {};
            if (auto* cell = cells.empty() ? nullptr : dynamic_cast<ItemCustom*>(cells.front()))
                cell->update_buttons();
        }
    };
    update_text();
    start();
}

Menu::~Menu()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void Menu::make_menu_button()
{
    float side = bar_height() * 0.6f;
    btn_side_open = std::make_shared<vx::Button>();
    btn_side_open->set_name("btn_side_open");
    btn_side_open->set_skin(vx::ButtonState::Up, picture("btn_subm"));
    btn_side_open->set_size(side, side);
    btn_side_open->set_position(side * 0.3f, side * 0.3f);
    btn_side_open->triggered.connect([] { toggle_drawer(); });
    btn_side_open->set_visible(false);
}

void Menu::make_tab_bar()
{
    float bar = bar_height();
    tab_bot = std::make_shared<vx::TabBar>();
    tab_bot->set_name("tab_bot");
    tab_bot->set_size(sWidth, bar);
    tab_bot->set_y(sHeight - bar);
    tab_bot->set_tab_initializer([bar](vx::Button& tab, int index) {
        std::string const& id = TAB_IDS[index];
        tab.set_label({});
        tab.set_skin(vx::ButtonState::Up, picture("tab_bot_off"));
        tab.set_skin(vx::ButtonState::SelectedUp, picture("tab_bot_on"));
        tab.set_icon(vx::ButtonState::Up, picture("tab_bot_" + id + "_off"));
        tab.set_icon(vx::ButtonState::SelectedUp, picture("tab_bot_" + id + "_on"));
        tab.set_icon_size(bar * 0.7f, bar * 0.7f);
    });
    tab_bot->set_items({ TAB_IDS[0], TAB_IDS[1], TAB_IDS[2], TAB_IDS[3] });
    tab_bot->set_enabled(false);
    tab_bot->changed.connect([] { tab_changed(); });
}

void Menu::make_done_strip()
{
    float bar = bar_height();
    group_done = std::make_shared<vx::Control>();
    group_done->set_name("group_done");
    group_done->set_size(sWidth, bar);
    group_done->set_y(sHeight - bar);
    group_done->add_child(std::make_shared<vx::Quad>(sWidth, bar, DONE_PANEL));
    btn_done = std::make_shared<vx::Button>();
    btn_done->set_name("btn_done");
    auto skin = picture("btn_green_off");
    btn_done->set_skin(vx::ButtonState::Up, skin);
    btn_done->set_skin(vx::ButtonState::Down, picture("btn_green_on"));
    float end = skin->height() * 0.4f;
    btn_done->set_skin_slices(vx::Rect { end, 0, skin->width() - 2 * end, skin->height() });
    btn_done->set_icon(vx::ButtonState::Up, picture("btn_tick"));
    float height = bar * 0.78f;
    btn_done->set_icon_size(height * 0.5f, height * 0.5f);
    btn_done->set_gap(height * 0.15f);
    btn_done->set_label_style(TextStyles::label(height * 0.42f));
    btn_done->set_size(sWidth * 0.6f, height);
    btn_done->set_position(sWidth * 0.2f, (bar - height) / 2);
    group_done->add_child(btn_done);
    group_done->set_visible(false);
}

void Menu::init_equip_content()
{
    s_equip_tab = std::make_shared<MenuEquipTab>();
    content["equip"] = s_equip_tab->panel();
    s_equip_tab->panel()->set_visible(false);

    // The editor drives the wardrobe through these; the wardrobe does not know the editor.
    MenuEditFlow::wardrobe.set_categories = [](MenuEditFlow::Categories which) {
        using Categories = MenuEditFlow::Categories;
        auto const& set = which == Categories::Edit ? collection_edit
            : which == Categories::Create           ? collection_create
            : which == Categories::Friend           ? collection_friend
                                                    : collection_me;
        return MenuEquipTab::put_collection(set);
    };
    MenuEditFlow::wardrobe.refill = [] { MenuEquipTab::update_equip_list(); };
    MenuEditFlow::wardrobe.select_first_category = [] { MenuEquipTab::select_first_category(); };
    MenuEditFlow::wardrobe.show_gender = [](std::int64_t gender) { MenuEquipTab::set_gender_button(gender); };
    MenuEditFlow::wardrobe.enable_gender = [](bool enabled) { MenuEquipTab::enable_gender(enabled); };
    MenuEditFlow::wardrobe.make_room = [](bool lowered) { MenuEquipTab::make_room(lowered); };
}

void Menu::start()
{
    if (GameState::me && GameState::me->status == "pending") {
        // A new player makes the first avatar before anything else.
        exit_welcome_mode();
        character_creation_mode();
        return;
    }
    if (Network::login_reward != 0) {
        auto reward = Network::login_reward;
        Dialog::show(Locale::s(Locale::t("You have received %s coins for logging in today!%s%s / 10"), reward, "\n",
            static_cast<double>(reward) / 50));
    }
    NetworkData::appRater();
}

Menu* Menu::instance()
{
    return s_instance;
}

void Menu::update_zeny(std::int64_t value)
{
    if (!GameState::me)
        return;
    GameState::me->zeny += value;
    if (s_juggler)
        CoinDisplay::count_to(GameState::me->zeny);
}

void Menu::update_text()
{
    if (!s_instance)
        return;
    btn_done->set_label(Locale::t("Done"));
    group_buy->update_text();
    s_side_drawer->update_text();
    s_pax_tab->update_text();
    s_done_tab->update_text();
}

void Menu::exit_welcome_mode()
{
    if (!bWelcomeMode)
        return;
    bWelcomeMode = false;
    s_welcome->leave();
    tab_bot->set_enabled(true);
    btn_side_open->set_visible(true);
    MenuEditFlow::welcome_ended();
}

void Menu::open_drawer()
{
    if (s_drawers && !bWelcomeMode && !bEditMode && !bCreateMode)
        s_drawers->open_left_drawer(DRAWER_SECONDS);
}

void Menu::close_drawer()
{
    if (s_drawers && s_drawers->is_left_drawer_open())
        s_drawers->close_left_drawer(DRAWER_SECONDS);
}

void Menu::toggle_drawer()
{
    if (s_drawers && s_drawers->is_left_drawer_open())
        close_drawer();
    else
        open_drawer();
}

void Menu::update_emoji_list()
{
    if (s_emoji_tab)
        s_emoji_tab->update_emoji_list();
}

void Menu::init_pax_content(vx::PopUpLayer& pop_ups)
{
    s_pax_tab = std::make_shared<MenuPaxTab>(pop_ups);
    content["pax"] = s_pax_tab->panel();
}

void Menu::update_pax_buttons()
{
    MenuPaxTab::update_pax_buttons();
}

void Menu::update_pax_list()
{
    MenuPaxTab::update_pax_list();
}

void Menu::change_current_player(std::string const& id)
{
    if (s_instance)
        MenuEditFlow::change_current_player(id);
}

void Menu::enter_edit_mode()
{
    if (s_instance)
        MenuEditFlow::enter_edit_mode();
}

void Menu::exit_edit_mode(int tab)
{
    if (s_instance)
        MenuEditFlow::exit_edit_mode(tab);
}

void Menu::edit_character_mode()
{
    if (s_instance)
        MenuEditFlow::edit_character_mode();
}

void Menu::character_creation_mode()
{
    if (s_instance)
        MenuEditFlow::character_creation_mode();
}

void Menu::new_character_mode(nlohmann::json const& info)
{
    if (s_instance)
        MenuEditFlow::new_character_mode(info);
}

void Menu::done_clicked()
{
    if (s_instance)
        MenuEditFlow::done_clicked();
}

void Menu::show_emoji_buy(Emoji const& emoji)
{
    if (s_emoji_tab)
        s_emoji_tab->show_emoji_buy(emoji);
}

void Menu::show_group_buy()
{
    if (group_buy)
        group_buy->raise();
}

void Menu::hide_group_buy()
{
    if (group_buy)
        group_buy->lower();
    if (edit_watermark)
        edit_watermark->set_visible(false);
}

void Menu::update_equip_list()
{
    MenuEquipTab::update_equip_list();
}

void Menu::show_equip_buy(Equip const& equip)
{
    MenuEquipTab::show_equip_buy(equip);
}

void Menu::set_equip_collection(std::vector<std::string> const& set)
{
    if (tab_equip)
        MenuEquipTab::set_collection(set);
}

void Menu::set_gender_button(std::int64_t gender)
{
    if (btn_gender)
        MenuEquipTab::set_gender_button(gender);
}

void Menu::done_share_clicked(std::string const& name)
{
    MenuDoneTab::done_share_clicked(name);
}

void Menu::done_share_line()
{
    MenuDoneTab::done_share_line();
}

void Menu::done_share_facebook()
{
    MenuDoneTab::done_share_facebook();
}

void Menu::done_share_gallery()
{
    MenuDoneTab::done_share_gallery();
}

bool Menu::places_filled()
{
    std::int64_t friends = 0;
    auto emoji = Assets::emoji_list.find(GameState::curr_emoji);
    if (emoji != Assets::emoji_list.end())
        friends = emoji->second.avatar_count;
    bool selected_is_a_place = false;
    for (std::int64_t place = 1; place <= friends + 1; ++place) {
        std::string key = "p" + std::to_string(place);
        auto player = GameState::config_players.find(key);
        if (player == GameState::config_players.end() || player->second.empty())
            return false;
        selected_is_a_place = selected_is_a_place || key == current_selected_player;
    }
    return selected_is_a_place;
}

void Menu::tab_changed()
{
    hide_group_buy();
    int index = tab_bot->selected_index();
    if (index < 0)
        return;
    std::string const& id = TAB_IDS[index];
    bool guarded = (id == "equip" && !bEditMode && !bCreateMode) || id == "done";
    if (guarded && !places_filled()) {
        tab_bot->set_selected_index(TAB_PAX);
        return;
    }
    for (auto const& [tab, panel] : content)
        panel->set_visible(tab == id);
    if (id == "equip") {
        if (tab_equip->selected_index() != 0)
            tab_equip->set_selected_index(0);
        else
            update_equip_list();
    }
}

float Menu::bar_height()
{
    return sHeight * BAR_SHARE;
}

float Menu::frame_height()
{
    return sWidth * EmojiFrame::CANVAS_HEIGHT / EmojiFrame::EMOJI_WIDTH;
}

float Menu::panel_height()
{
    return sHeight - frame_height() - bar_height();
}

std::shared_ptr<vx::Texture> Menu::picture(std::string_view name)
{
    return static_picture(s_pictures, name, "Menu");
}

std::shared_ptr<vx::SimpleScrollBar> Menu::make_scroll_bar()
{
    return s_scroll_bar ? s_scroll_bar() : nullptr;
}

vx::Juggler& Menu::juggler()
{
    if (!s_juggler)
        throw std::logic_error("Menu: no juggler before the menu is made");
    return *s_juggler;
}

void Menu::reset()
{
    if (group_buy)
        group_buy->stop();
    if (s_juggler) {
        s_juggler->remove_tweens_of(&display);
        if (group_welcome)
            s_juggler->remove_tweens_of(group_welcome.get());
    }
    MenuPaxTab::close_picker();
    MenuEditFlow::reset();
    MenuPaxTab::reset();
    Mannequin::touch_actions = {};
    NetworkData::coins_granted = nullptr;
    s_instance = nullptr;
    sWidth = sHeight = 0;
    tab_bot.reset();
    content.clear();
    bWelcomeMode = bEditMode = bCreateMode = false;
    current_selected_player.clear();
    current_selected_player_id.clear();
    prev_selected_player.clear();
    display = {};
    btn_zeny.reset();
    btn_side_open.reset();
    group_done.reset();
    btn_done.reset();
    group_buy.reset();
    btn_buy.reset();
    btn_cancel.reset();
    btn_buy_new_price.clear();
    group_welcome.reset();
    tab_emoji.reset();
    emoji_list.reset();
    pax_button.clear();
    pax_edit_button.clear();
    pax_container.reset();
    pax_list.reset();
    pax_search.reset();
    edit_container.reset();
    edit_mannequin.reset();
    edit_watermark.reset();
    edit_text.reset();
    btn_edit_close.reset();
    group_player.reset();
    text_player.reset();
    equip_list.reset();
    tab_equip.reset();
    tab_equip_container.reset();
    btn_gender.reset();
    collection_me.clear();
    collection_edit.clear();
    collection_create.clear();
    collection_friend.clear();
    btn_facebook.reset();
    btn_line.reset();
    btn_gallery.reset();
    s_pictures.clear();
    s_juggler = nullptr;
    s_drawers = nullptr;
    s_scroll_bar = nullptr;
    s_side_drawer.reset();
    s_coins.reset();
    s_welcome.reset();
    s_emoji_tab.reset();
    s_pax_tab.reset();
    s_edit_flow.reset();
    s_equip_tab.reset();
    s_done_tab.reset();
    ItemCustom::reset();
    ItemEquip::reset();
    Popup::reset();
    DialogLanguage::reset();
}
