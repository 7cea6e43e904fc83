/*
 * Builds the menu's tabs, bars, drawer and dialogs and wires them to each other. The constructor
 * checks its input, build() makes the parts and start() picks the first mode; after that the tab
 * bar drives tab_changed(), which shows one panel. The parts live in static members and call back
 * through s_kit, while outside hooks use the static methods, many of which do nothing when their
 * part is absent. reset() stops what is running and clears the shared state, so that another menu
 * can be made.
 */
#include "app/menu/Menu.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"

#include "app/menu/BuyBar.h"
#include "app/menu/CoinDisplay.h"
#include "app/menu/CoinShop.h"
#include "app/menu/Dialog.h"
#include "app/menu/DialogConfirm.h"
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

// The position here is the tab's index, so TAB_PAX and TAB_EQUIP must agree with this order. The
// same ids key the panels in content and form the icon names, as in "tab_bot_pax_on".
std::string const TAB_IDS[] = { "emoji", "pax", "equip", "done" };

}

Menu::State Menu::s_state;

// Lets the parts reach the menu through the MenuKit interface. It holds nothing itself and reads
// the static members at each call, so one instance serves every part, but the sizes and pictures
// must be set before a part asks for them.
class Menu::Kit final : public MenuKit {
public:
    MenuState& state() override { return s_state; }
    std::shared_ptr<vx::Texture> picture(std::string_view name) override { return Menu::picture(name); }
    vx::Juggler& juggler() override { return Menu::juggler(); }
    std::shared_ptr<vx::SimpleScrollBar> make_scroll_bar() override { return Menu::make_scroll_bar(); }
    float width() override { return sWidth; }
    float height() override { return sHeight; }
    float bar_height() override { return Menu::bar_height(); }
    float frame_height() override { return Menu::frame_height(); }
    float panel_height() override { return Menu::panel_height(); }
    void update_zeny(std::int64_t value) override { Menu::update_zeny(value); }
    void show_group_buy() override { Menu::show_group_buy(); }
    void hide_group_buy() override { Menu::hide_group_buy(); }
    void show_emoji_buy(Emoji const& emoji) override { Menu::show_emoji_buy(emoji); }
    void show_equip_buy(Equip const& equip) override { Menu::show_equip_buy(equip); }
    void update_emoji_list() override { Menu::update_emoji_list(); }
    void update_pax_buttons() override { Menu::update_pax_buttons(); }
    void exit_welcome_mode() override { Menu::exit_welcome_mode(); }
    void close_drawer() override { Menu::close_drawer(); }
    void signed_out() override
    {
        // The handler is optional; without one the sign-out ends here.
        if (s_state.signed_out)
            s_state.signed_out();
    }
    void change_current_player(std::string const& id) override { Menu::change_current_player(id); }
    void new_character_mode(nlohmann::json const& info) override { Menu::new_character_mode(info); }
};

Menu::Kit Menu::s_kit;

Menu::Menu(Needs const& needs)
{
    // Both checks stand before the guard below, so refusing a second menu does not reset the one
    // that is running.
    if (s_state.instance)
        throw std::logic_error("Menu: there is one menu, and it exists already");
    if (needs.width <= 0 || needs.height <= 0)
        throw std::invalid_argument("Menu: the stage size must be positive");
    // A menu that could not be made leaves nothing half made behind.
    vx::ScopeGuard reset_on_failure([] { reset(); });
    // If this throws, ~Menu() does not run, because the object was never completed. The guard's
    // reset() is then what clears s_state.instance and the parts already made.
    build(needs);
    reset_on_failure.dismiss();
}

// The order matters: the sizes, pictures and scroll bar factory are stored first because the
// dialogs, bars and tabs read them while being made. Parts that others borrow from come before
// their users, and the hooks are connected once the parts exist.
void Menu::build(Needs const& needs)
{
    s_state.instance = this;
    sWidth = needs.width;
    sHeight = needs.height;
    content.clear();
    s_state.pictures = needs.pictures;
    // Only the addresses of the juggler and the drawers are kept, so both must outlive the menu or
    // its reset().
    s_state.juggler = &needs.juggler;
    s_state.drawers = &needs.drawers;
    s_state.scroll_bar = needs.scroll_bar;
    s_state.signed_out = needs.signed_out;
    set_name("menu");
    set_size(sWidth, sHeight);

    Popup::create(needs.pop_ups, sWidth, sHeight, s_state.pictures);
    DialogLanguage::create(needs.pop_ups, sWidth, sHeight, s_state.pictures);
    DialogConfirm::create(needs.pop_ups, sWidth, sHeight);
    Dialog::initialize(make_scroll_bar());
    CoinShop::create(needs.pop_ups, s_kit);

    // Made early although it is drawn late: its strip becomes group_welcome and its cover is
    // handed to the edit flow below.
    s_state.welcome = std::make_shared<MenuWelcome>(s_kit);

    // The shown balance starts at the player's own, or at 0 when there is no player yet.
    display.zeny = GameState::me ? static_cast<double>(GameState::me->zeny) : 0;
    float coin_height = bar_height() * 0.5f;
    s_state.coins = std::make_shared<CoinDisplay>(s_kit, sWidth * 0.32f, coin_height);
    // With a bar height of 100 the display is 50 high and sits 20 from the top and right edges.
    s_state.coins->set_position(sWidth - s_state.coins->explicit_width() - coin_height * 0.4f, coin_height * 0.4f);
    s_state.coins->triggered.connect([] { CoinShop::open(); });
    btn_zeny = s_state.coins;

    make_menu_button();
    s_state.side_drawer = std::make_shared<SideDrawer>(s_kit, sWidth * DRAWER_SHARE, sHeight);
    s_state.drawers->set_left_drawer(s_state.side_drawer, sWidth * DRAWER_SHARE);
    // The shell's cover, which closes the drawer on a tap on the content left in view, is as
    // large as the shell.
    s_state.drawers->set_size(sWidth, sHeight);

    make_tab_bar();
    make_done_strip();
    group_buy = std::make_shared<BuyBar>(s_kit);
    btn_buy = group_buy->buy_button();
    btn_cancel = group_buy->cancel_button();
    group_welcome = s_state.welcome->strip();

    s_state.emoji_tab = std::make_shared<MenuEmojiTab>(s_kit);
    content["emoji"] = s_state.emoji_tab->panel();
    init_pax_content(needs.pop_ups);
    s_state.edit_flow = std::make_shared<MenuEditFlow>(s_kit, s_state.welcome->cover());
    init_equip_content();
    s_state.done_tab = std::make_shared<MenuDoneTab>(s_kit);
    content["done"] = s_state.done_tab->panel();

    // Drawing order: the panels, the welcome cover over the frame, the bottom band and what
    // lies on it, then the controls at the top.
    add_child(s_state.emoji_tab->panel());
    add_child(s_state.pax_tab->panel());
    add_child(s_state.equip_tab->panel());
    add_child(s_state.done_tab->panel());
    add_child(s_state.welcome->cover());
    add_child(edit_container);
    add_child(tab_bot);
    add_child(group_done);
    add_child(group_buy);
    add_child(group_welcome);
    add_child(btn_zeny);
    add_child(btn_side_open);
    add_child(group_player);

    btn_done->triggered.connect([] { done_clicked(); });
    s_state.side_drawer->edit().triggered.connect([] { edit_character_mode(); });
    // The player is changed before the tab, because the tab switch checks the selected player
    // through places_filled().
    Mannequin::touch_actions.edit_player = [](std::string const& slot) {
        change_current_player(slot);
        tab_bot->set_selected_index(TAB_EQUIP);
    };
    Mannequin::touch_actions.pick_friend = [](std::string const& slot) { MenuPaxTab::pick_for(slot); };

    m_language_subscription = Locale::subscribe([] { update_text(); }, Locale::Rank::Menu);
    NetworkData::coins_granted = [](std::int64_t coins) { update_zeny(coins); };
    // reset() leaves this hook in place, so the instance check is what turns it into a no-op once
    // the menu is gone. The balance is counted to its present value, not passed to update_zeny(),
    // which would add to it.
    PayingCall::reloaded = [] {
        if (!s_state.instance)
            return;
        if (s_state.coins && GameState::me)
            s_state.coins->count_to(GameState::me->zeny);
        update_emoji_list();
        update_equip_list();
        // A refill keeps cells whose data is unchanged: each draws its price or owned mark anew.
        for (auto const* grid : { emoji_list.get(), equip_list.get() }) {
            // A grid that was not made yields an empty list of cells, and update_buttons() is
            // called on the first cell alone.
            auto cells = grid ? grid->renderers() : decltype(grid->renderers()) {};
            if (auto* cell = cells.empty() ? nullptr : dynamic_cast<ItemCustom*>(cells.front()))
                cell->update_buttons();
        }
    };
    // The buttons were made without labels, so the texts are filled in now that each part exists.
    // start() comes last because it may go straight into character creation, which needs the edit
    // flow, the wardrobe hooks and the tab bar.
    update_text();
    change_current_player("p1");
    start();
}

Menu::~Menu()
{
    // The comparison matters when an old menu is destroyed after reset() and a new one has taken
    // its place: the new pointer must stay.
    if (s_state.instance == this)
        s_state.instance = nullptr;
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
    // Hidden during the welcome; exit_welcome_mode() shows it.
    btn_side_open->set_visible(false);
}

void Menu::make_tab_bar()
{
    float bar = bar_height();
    tab_bot = std::make_shared<vx::TabBar>();
    tab_bot->set_name("tab_bot");
    tab_bot->set_size(sWidth, bar);
    tab_bot->set_y(sHeight - bar);
    // The bar height is captured by value, since the initializer can run after this method has
    // returned.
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
    // Tabs stay locked until exit_welcome_mode() enables them.
    tab_bot->set_enabled(false);
    // Connected after the items are set, so filling the bar cannot reach tab_changed() before the
    // panels exist.
    tab_bot->changed.connect([] { tab_changed(); });
}

// The strip takes the same place as the tab bar and is added after it, so it covers the tabs
// whenever it is visible.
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
    // The ends of the skin keep their shape and the middle stretches. A skin of 200 by 50 gives
    // ends of 20 and a middle 160 wide.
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
    s_state.equip_tab = std::make_shared<MenuEquipTab>(s_kit);
    content["equip"] = s_state.equip_tab->panel();
    // The panel stays hidden until tab_changed() selects it.
    s_state.equip_tab->panel()->set_visible(false);

    // The editor drives the wardrobe through these; the wardrobe does not know the editor.
    MenuEditFlow::wardrobe.set_categories = [](MenuEditFlow::Categories which) {
        using Categories = MenuEditFlow::Categories;
        // Any value other than Edit, Create or Friend ends up with collection_me.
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
    // The welcome is left first, which unlocks the controls and tells the edit flow, and only then
    // does creation begin. The early return means a pending player sees neither the reward message
    // nor the appRater() step in this start.
    if (GameState::me && GameState::me->status == "pending") {
        // A new player makes the first avatar before anything else.
        exit_welcome_mode();
        character_creation_mode();
        return;
    }
    if (Network::login_reward != 0) {
        auto reward = Network::login_reward;
        // The count in the message is the reward divided by 50, so 150 coins read as 3 of 10. A
        // reward of 0 shows no dialog.
        Dialog::show(Locale::s(Locale::t("You have received %s coins for logging in today!%s%s / 10"), reward, "\n",
            static_cast<double>(reward) / 50));
    }
    NetworkData::appRater();
}

Menu* Menu::instance()
{
    return s_state.instance;
}

// The value is a difference, not a new balance: with 500 coins, -120 leaves 380. The stored
// balance changes at once and the display counts towards it.
void Menu::update_zeny(std::int64_t value)
{
    if (!GameState::me)
        return;
    GameState::me->zeny += value;
    if (s_state.coins)
        s_state.coins->count_to(GameState::me->zeny);
}

void Menu::update_text()
{
    // The language subscription and build() both lead here; without a menu there are no labels to
    // fill.
    if (!s_state.instance)
        return;
    btn_done->set_label(Locale::t("Done"));
    group_buy->update_text();
    s_state.side_drawer->update_text();
    s_state.emoji_tab->update_text();
    s_state.pax_tab->update_text();
    MenuEquipTab::update_text();
    s_state.done_tab->update_text();
}

void Menu::exit_welcome_mode()
{
    if (!bWelcomeMode)
        return;
    // Cleared before the steps below, so a call that comes back here while they run returns at
    // once.
    bWelcomeMode = false;
    s_state.welcome->leave();
    tab_bot->set_enabled(true);
    btn_side_open->set_visible(true);
    MenuEditFlow::welcome_ended();
}

void Menu::open_drawer()
{
    // The drawer opens only outside the welcome, editing and creation. Closing has no such
    // condition, so a drawer left open can be shut in any mode.
    if (s_state.drawers && !bWelcomeMode && !bEditMode && !bCreateMode)
        s_state.drawers->open_left_drawer(DRAWER_SECONDS);
}

void Menu::close_drawer()
{
    if (s_state.drawers && s_state.drawers->is_left_drawer_open())
        s_state.drawers->close_left_drawer(DRAWER_SECONDS);
}

void Menu::toggle_drawer()
{
    if (s_state.drawers && s_state.drawers->is_left_drawer_open())
        close_drawer();
    else
        open_drawer();
}

void Menu::update_emoji_list()
{
    if (s_state.emoji_tab)
        s_state.emoji_tab->update_emoji_list();
}

void Menu::init_pax_content(vx::PopUpLayer& pop_ups)
{
    s_state.pax_tab = std::make_shared<MenuPaxTab>(s_kit, pop_ups);
    content["pax"] = s_state.pax_tab->panel();
}

void Menu::update_pax_buttons()
{
    if (s_state.pax_tab)
        MenuPaxTab::update_pax_buttons();
}

void Menu::update_pax_list()
{
    if (s_state.pax_tab)
        MenuPaxTab::update_pax_list();
}

// This and the next few methods pass the call to the static edit flow. The instance check makes
// them harmless before the menu is built and after reset().
void Menu::change_current_player(std::string const& id)
{
    if (s_state.instance)
        MenuEditFlow::change_current_player(id);
}

void Menu::enter_edit_mode()
{
    if (s_state.instance)
        MenuEditFlow::enter_edit_mode();
}

void Menu::exit_edit_mode(int tab)
{
    if (s_state.instance)
        MenuEditFlow::exit_edit_mode(tab);
}

void Menu::edit_character_mode()
{
    if (s_state.instance)
        MenuEditFlow::edit_character_mode();
}

void Menu::character_creation_mode()
{
    if (s_state.instance)
        MenuEditFlow::character_creation_mode();
}

void Menu::new_character_mode(nlohmann::json const& info)
{
    if (s_state.instance)
        MenuEditFlow::new_character_mode(info);
}

void Menu::done_clicked()
{
    if (s_state.instance)
        MenuEditFlow::done_clicked();
}

void Menu::show_emoji_buy(Emoji const& emoji)
{
    if (s_state.emoji_tab)
        s_state.emoji_tab->show_emoji_buy(emoji);
}

void Menu::show_group_buy()
{
    if (group_buy)
        group_buy->raise();
}

// The watermark is hidden even when the bar does not exist, as the two are checked separately.
void Menu::hide_group_buy()
{
    if (group_buy)
        group_buy->lower();
    if (edit_watermark)
        edit_watermark->set_visible(false);
}

void Menu::update_equip_list()
{
    if (s_state.equip_tab)
        MenuEquipTab::update_equip_list();
}

void Menu::show_equip_buy(Equip const& equip)
{
    if (s_state.equip_tab)
        MenuEquipTab::show_equip_buy(equip);
}

void Menu::set_equip_collection(std::vector<std::string> const& set)
{
    // Tests the control itself, because s_state.equip_tab is still null while the tab's
    // constructor runs.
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
    if (s_state.done_tab)
        MenuDoneTab::done_share_clicked(name);
}

void Menu::done_share_line()
{
    if (s_state.done_tab)
        MenuDoneTab::done_share_line();
}

void Menu::done_share_facebook()
{
    if (s_state.done_tab)
        MenuDoneTab::done_share_facebook();
}

void Menu::done_share_gallery()
{
    if (s_state.done_tab)
        MenuDoneTab::done_share_gallery();
}

// True when each place of the current emoji has a player and the selected player is one of them.
// With an avatar_count of 1, p1 and p2 must both be filled, and a selected "p3" still gives false.
// An unknown emoji counts as needing p1 only.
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
        // Finding the selected place does not end the loop, since a later place may still be
        // empty.
        selected_is_a_place = selected_is_a_place || key == current_selected_player;
    }
    return selected_is_a_place;
}

// Runs on each change of the tab bar. The buy bar and watermark go down first, whichever tab
// follows, so an offer from the old tab does not stay over the new one.
void Menu::tab_changed()
{
    hide_group_buy();
    if (tab_equip_container)
        tab_equip_container->scroll_to_start();
    int index = tab_bot->selected_index();
    // A negative index means no tab is selected, and TAB_IDS must not be read with it.
    if (index < 0)
        return;
    std::string const& id = TAB_IDS[index];
    // The wardrobe needs filled places unless a character is being edited or created; the done tab
    // needs them in every mode.
    bool guarded = (id == "equip" && !bEditMode && !bCreateMode) || id == "done";
    if (guarded && !places_filled()) {
        // Moving the selection to the pax tab raises the change signal again, and that inner call
        // shows the right panel. Returning here keeps the refused panel from being shown.
        tab_bot->set_selected_index(TAB_PAX);
        return;
    }
    for (auto const& [tab, panel] : content)
        panel->set_visible(tab == id);
    if (id == "emoji" && s_state.emoji_tab)
        s_state.emoji_tab->shown();
    if (id == "equip") {
        // Selecting category 0 refills the list through its change signal. When 0 is already
        // selected there is no change to signal, so the list is refilled directly.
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
    // Scales the canvas to the stage width and keeps its proportions.
    return sWidth * EmojiFrame::CANVAS_HEIGHT / EmojiFrame::EMOJI_WIDTH;
}

float Menu::panel_height()
{
    // What is left between the frame and the bottom bar: a stage 1000 high with a frame of 500 and
    // a bar of 100 leaves 400.
    return sHeight - frame_height() - bar_height();
}

std::shared_ptr<vx::Texture> Menu::picture(std::string_view name)
{
    return static_picture(s_state.pictures, name, "Menu");
}

std::shared_ptr<vx::SimpleScrollBar> Menu::make_scroll_bar()
{
    // Gives null when no factory was supplied, so callers must accept a missing scroll bar.
    return s_state.scroll_bar ? s_state.scroll_bar() : nullptr;
}

vx::Juggler& Menu::juggler()
{
    // A reference cannot be null, so a call before build() or after reset() throws instead.
    if (!s_state.juggler)
        throw std::logic_error("Menu: no juggler before the menu is made");
    return *s_state.juggler;
}

// Also runs when build() fails halfway, hence the null checks. Tweens and timers are stopped while
// the juggler and the parts are still reachable, and the shared record is emptied after that.
void Menu::reset()
{
    // What runs first: the bar's slides, the balance counting, the welcome strip's slide, the
    // picker and the editing flow's timers.
    if (group_buy)
        group_buy->stop();
    if (s_state.juggler) {
        // The juggler belongs to the caller and outlives the menu, so tweens left in it would go
        // on running.
        s_state.juggler->remove_tweens_of(&display);
        if (group_welcome)
            s_state.juggler->remove_tweens_of(group_welcome.get());
    }
    MenuPaxTab::close_picker();
    MenuEditFlow::reset();
    MenuPaxTab::reset();
    MenuEmojiTab::reset();
    MenuEquipTab::reset();
    MenuDoneTab::reset();
    // These hooks call into the static menu methods, so they are taken back before the state they
    // use is cleared.
    Mannequin::touch_actions = {};
    NetworkData::coins_granted = nullptr;
    // Drops this record's hold on the parts and clears the instance pointer, which lets the
    // constructor accept a new menu.
    s_state = {};
    ItemCustom::reset();
    ItemEquip::reset();
    Popup::reset();
    DialogLanguage::reset();
    CoinShop::reset();
    DialogConfirm::reset();
}
