#pragma once

#include "app/menu/MenuKit.h"
#include "app/menu/MenuState.h"
#include "app/util/Locale.h"
#include "app/util/StaticPictures.h"
#include "platform/ui/Control.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BuyBar;
class CoinDisplay;
class Emoji;
class Equip;
class Mannequin;
class MenuDoneTab;
class MenuEditFlow;
class MenuEmojiTab;
class MenuEquipTab;
class MenuPaxTab;
class MenuWelcome;
class SideDrawer;

namespace vx {
class Button;
class DisplayObject;
class Drawers;
class GroupedList;
class Juggler;
class Label;
class List;
class PopUpLayer;
class ScrollContainer;
class SimpleScrollBar;
class TabBar;
class TextInput;
}

// Everything on the screen around the emoji frame: the bottom tabs and their panels, the side
// drawer and its menu button, the coin balance, the Done strip, the buy bar and the welcome
// screen. One instance; its state and operations are class-level, so other screens call Menu::
// directly. Each panel and bar is its own class, owned by the menu and handed a MenuKit.
class Menu : public vx::Control {
    // Every class-level member with its starting value: the shared part the parts see, and
    // the shell's own; reset() assigns a fresh record.
    struct State : MenuState {
        Menu* instance { nullptr };
        StaticPictures pictures;
        vx::Juggler* juggler { nullptr };
        vx::Drawers* drawers { nullptr };
        std::function<std::shared_ptr<vx::SimpleScrollBar>()> scroll_bar;
        std::function<void()> signed_out;
        std::shared_ptr<SideDrawer> side_drawer;
        std::shared_ptr<CoinDisplay> coins;
        std::shared_ptr<MenuWelcome> welcome;
        std::shared_ptr<MenuEmojiTab> emoji_tab;
        std::shared_ptr<MenuPaxTab> pax_tab;
        std::shared_ptr<MenuEditFlow> edit_flow;
        std::shared_ptr<MenuEquipTab> equip_tab;
        std::shared_ptr<MenuDoneTab> done_tab;
    };
    static State s_state;

public:
    // What the root hands the menu when it makes it.
    struct Needs {
        // The stage size; all layout follows from it.
        float width { 0 };
        float height { 0 };
        // The stage's pop-up layer, the one the message dialog shows on.
        vx::PopUpLayer& pop_ups;
        // Tweens and delayed calls of the menu (frame time).
        vx::Juggler& juggler;
        // The root's drawer shell, whose left drawer the menu fills.
        vx::Drawers& drawers;
        // The static texture table.
        StaticPictures const& pictures;
        // Makes a vertical scroll bar for a list or a scrolled text.
        std::function<std::shared_ptr<vx::SimpleScrollBar>()> scroll_bar;
        // Once the user signed out on this device: takes the menu away for the sign-in. It runs
        // inside the menu's own touch handling, so it must not destroy the menu at once.
        std::function<void()> signed_out {};
    };

    using Display = MenuState::Display;

    static constexpr int TAB_EMOJI = MenuKit::TAB_EMOJI;
    static constexpr int TAB_PAX = MenuKit::TAB_PAX;
    static constexpr int TAB_EQUIP = MenuKit::TAB_EQUIP;
    static constexpr int TAB_DONE = MenuKit::TAB_DONE;
    static constexpr double DRAWER_SECONDS = 0.25;
    // Share of the screen height of the tab bar and of every strip on its band.
    static constexpr float BAR_SHARE = 0.08f;
    // Share of the screen width of the side drawer.
    static constexpr float DRAWER_SHARE = 0.85f;

    // A missing static picture throws std::invalid_argument naming it, and leaves no menu.
    explicit Menu(Needs const& needs);
    ~Menu() override;

    static inline float& sWidth = s_state.sWidth;
    static inline float& sHeight = s_state.sHeight;
    static inline std::shared_ptr<vx::TabBar>& tab_bot = s_state.tab_bot;
    static inline std::map<std::string, std::shared_ptr<vx::Control>, std::less<>>& content = s_state.content;
    static inline bool& bWelcomeMode = s_state.bWelcomeMode;
    static inline bool& bEditMode = s_state.bEditMode;
    static inline bool& bCreateMode = s_state.bCreateMode;
    static inline std::string& current_selected_player = s_state.current_selected_player;
    static inline std::string& current_selected_player_id = s_state.current_selected_player_id;
    static inline std::string& prev_selected_player = s_state.prev_selected_player;
    static inline MenuState::Display& display = s_state.display;
    static inline std::shared_ptr<vx::Button>& btn_zeny = s_state.btn_zeny;
    static inline std::shared_ptr<vx::Button>& btn_side_open = s_state.btn_side_open;
    static inline std::shared_ptr<vx::Control>& group_done = s_state.group_done;
    static inline std::shared_ptr<vx::Button>& btn_done = s_state.btn_done;
    static inline std::shared_ptr<BuyBar>& group_buy = s_state.group_buy;
    static inline std::shared_ptr<vx::Button>& btn_buy = s_state.btn_buy;
    static inline std::shared_ptr<vx::Button>& btn_cancel = s_state.btn_cancel;
    static inline std::string& btn_buy_new_price = s_state.btn_buy_new_price;
    static inline std::shared_ptr<vx::Control>& group_welcome = s_state.group_welcome;
    static inline std::shared_ptr<vx::TabBar>& tab_emoji = s_state.tab_emoji;
    static inline std::shared_ptr<vx::List>& emoji_list = s_state.emoji_list;
    static inline std::map<std::string, std::shared_ptr<vx::Button>, std::less<>>& pax_button = s_state.pax_button;
    static inline std::map<std::string, std::shared_ptr<vx::Button>, std::less<>>& pax_edit_button
        = s_state.pax_edit_button;
    static inline std::shared_ptr<vx::Control>& pax_container = s_state.pax_container;
    static inline std::shared_ptr<vx::GroupedList>& pax_list = s_state.pax_list;
    static inline std::shared_ptr<vx::TextInput>& pax_search = s_state.pax_search;
    static inline std::shared_ptr<vx::Control>& edit_container = s_state.edit_container;
    static inline std::shared_ptr<Mannequin>& edit_mannequin = s_state.edit_mannequin;
    static inline std::shared_ptr<vx::DisplayObject>& edit_watermark = s_state.edit_watermark;
    static inline std::shared_ptr<vx::Label>& edit_text = s_state.edit_text;
    static inline std::shared_ptr<vx::Button>& btn_edit_close = s_state.btn_edit_close;
    static inline std::shared_ptr<vx::Control>& group_player = s_state.group_player;
    static inline std::shared_ptr<vx::Label>& text_player = s_state.text_player;
    static inline std::shared_ptr<vx::List>& equip_list = s_state.equip_list;
    static inline std::shared_ptr<vx::TabBar>& tab_equip = s_state.tab_equip;
    static inline std::shared_ptr<vx::ScrollContainer>& tab_equip_container = s_state.tab_equip_container;
    static inline std::shared_ptr<vx::Button>& btn_gender = s_state.btn_gender;
    static inline std::vector<std::string>& collection_me = s_state.collection_me;
    static inline std::vector<std::string>& collection_edit = s_state.collection_edit;
    static inline std::vector<std::string>& collection_create = s_state.collection_create;
    static inline std::vector<std::string>& collection_friend = s_state.collection_friend;
    static inline std::shared_ptr<vx::Button>& btn_facebook = s_state.btn_facebook;
    static inline std::shared_ptr<vx::Button>& btn_line = s_state.btn_line;
    static inline std::shared_ptr<vx::Button>& btn_gallery = s_state.btn_gallery;

    // The one menu, or null.
    static Menu* instance();

    // Adds `value` to the own balance and lets the display count there over a second.
    static void update_zeny(std::int64_t value);
    // Relabels the menu in the current language.
    static void update_text();

    // Ends the welcome screen: its cover goes, its strip slides away, the tabs and the menu
    // button come into use.
    static void exit_welcome_mode();

    static void open_drawer();
    static void close_drawer();
    static void toggle_drawer();

    // The emoji tab and the buy bar.
    static void update_emoji_list();
    // The characters tab: fills the place buttons for the current emoji; rebuilds the picker's
    // list from the search text.
    static void update_pax_buttons();
    static void update_pax_list();

    // Whose avatar the wardrobe dresses, and the editing flows.
    static void change_current_player(std::string const& id);
    static void enter_edit_mode();
    // `tab`: TAB_EMOJI or TAB_PAX.
    static void exit_edit_mode(int tab);
    static void edit_character_mode();
    static void character_creation_mode();
    // `info`: the friend's social record ("id", "name", "gender").
    static void new_character_mode(nlohmann::json const& info);
    static void done_clicked();
    static void show_emoji_buy(Emoji const& emoji);
    static void show_group_buy();
    static void hide_group_buy();

    // The wardrobe tab.
    static void update_equip_list();
    static void show_equip_buy(Equip const& equip);
    // Puts a category set into the strip, which selects its first tab and refills the grid; the
    // set already shown refills the grid at once.
    static void set_equip_collection(std::vector<std::string> const& set);
    // The gender button's pictures for a gender (0 male, 1 female).
    static void set_gender_button(std::int64_t gender);
    // The done tab's shares.
    static void done_share_clicked(std::string const& name);
    static void done_share_line();
    static void done_share_facebook();
    static void done_share_gallery();

    // Geometry shared by the panels.
    static float bar_height();
    static float frame_height();
    static float panel_height();

    static std::shared_ptr<vx::Texture> picture(std::string_view name);
    static std::shared_ptr<vx::SimpleScrollBar> make_scroll_bar();
    static vx::Juggler& juggler();

    static void reset();

private:
    // The parts' door into the shell: every call goes to the class-level operations above.
    class Kit;
    static Kit s_kit;

    void build(Needs const& needs);
    void make_tab_bar();
    void make_menu_button();
    void make_done_strip();
    void start();
    void init_pax_content(vx::PopUpLayer& pop_ups);
    void init_equip_content();
    static void tab_changed();
    static bool places_filled();

    Locale::Subscription m_language_subscription;
};
