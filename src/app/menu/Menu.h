#pragma once

#include "app/menu/StaticPictures.h"
#include "app/util/Locale.h"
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
// screen. One instance; its state and operations are class-level, so every screen calls
// Menu:: directly. Each panel and bar is its own class; Menu hands over to them.
class Menu : public vx::Control {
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
    };

    struct Display {
        // The balance as shown; it runs towards the real one.
        double zeny { 0 };
    };

    static constexpr int TAB_EMOJI = 0;
    static constexpr int TAB_PAX = 1;
    static constexpr int TAB_EQUIP = 2;
    static constexpr int TAB_DONE = 3;
    static constexpr double DRAWER_SECONDS = 0.25;
    static constexpr double ZENY_SECONDS = 1;
    // Share of the screen height of the tab bar and of every strip on its band.
    static constexpr float BAR_SHARE = 0.08f;
    // Share of the screen width of the side drawer.
    static constexpr float DRAWER_SHARE = 0.85f;

    // A missing static picture throws std::invalid_argument naming it, and leaves no menu.
    explicit Menu(Needs const& needs);
    ~Menu() override;

    static float sWidth;
    static float sHeight;
    static std::shared_ptr<vx::TabBar> tab_bot;
    // Tab id to its panel; only the panels that are built are here.
    static std::map<std::string, std::shared_ptr<vx::Control>, std::less<>> content;
    static bool bWelcomeMode;
    static bool bEditMode;
    static bool bCreateMode;
    static std::string current_selected_player;
    static std::string current_selected_player_id;
    static std::string prev_selected_player;
    static Display display;
    static std::shared_ptr<vx::Button> btn_zeny;
    static std::shared_ptr<vx::Button> btn_side_open;
    static std::shared_ptr<vx::Control> group_done;
    static std::shared_ptr<vx::Button> btn_done;
    static std::shared_ptr<BuyBar> group_buy;
    static std::shared_ptr<vx::Button> btn_buy;
    static std::shared_ptr<vx::Button> btn_cancel;
    // The price the Buy button shows next; it changes only while the bar is out of view.
    static std::string btn_buy_new_price;
    static std::shared_ptr<vx::Control> group_welcome;
    static std::shared_ptr<vx::TabBar> tab_emoji;
    static std::shared_ptr<vx::List> emoji_list;
    // The characters tab: place key to its place button and to its Edit button, and the friend
    // picker with its list and search field.
    static std::map<std::string, std::shared_ptr<vx::Button>, std::less<>> pax_button;
    static std::map<std::string, std::shared_ptr<vx::Button>, std::less<>> pax_edit_button;
    static std::shared_ptr<vx::Control> pax_container;
    static std::shared_ptr<vx::GroupedList> pax_list;
    static std::shared_ptr<vx::TextInput> pax_search;
    // The edit area over the frame while a character is edited or made, and the change-player
    // notice at the top of the screen.
    static std::shared_ptr<vx::Control> edit_container;
    // Null when no skeleton pack is loaded.
    static std::shared_ptr<Mannequin> edit_mannequin;
    static std::shared_ptr<vx::DisplayObject> edit_watermark;
    static std::shared_ptr<vx::Label> edit_text;
    static std::shared_ptr<vx::Button> btn_edit_close;
    static std::shared_ptr<vx::Control> group_player;
    static std::shared_ptr<vx::Label> text_player;
    // The wardrobe: its grid, category tabs, the strip around them and the gender button.
    static std::shared_ptr<vx::List> equip_list;
    static std::shared_ptr<vx::TabBar> tab_equip;
    static std::shared_ptr<vx::ScrollContainer> tab_equip_container;
    static std::shared_ptr<vx::Button> btn_gender;
    // The category sets the strip shows: the own avatar, the editor, the creation, a friend.
    static std::vector<std::string> collection_me;
    static std::vector<std::string> collection_edit;
    static std::vector<std::string> collection_create;
    static std::vector<std::string> collection_friend;
    // The editing screen's avatar "e", its line of text and its watermark; the editing flow
    // makes them, the wardrobe dresses and writes into them. Null until then.
    // The share buttons of the done tab; btn_line only on "Android".
    static std::shared_ptr<vx::Button> btn_facebook;
    static std::shared_ptr<vx::Button> btn_line;
    static std::shared_ptr<vx::Button> btn_gallery;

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

    static Menu* s_instance;
    static StaticPictures s_pictures;
    static vx::Juggler* s_juggler;
    static vx::Drawers* s_drawers;
    static std::function<std::shared_ptr<vx::SimpleScrollBar>()> s_scroll_bar;
    static std::shared_ptr<SideDrawer> s_side_drawer;
    static std::shared_ptr<CoinDisplay> s_coins;
    static std::shared_ptr<MenuWelcome> s_welcome;
    static std::shared_ptr<MenuEmojiTab> s_emoji_tab;
    static std::shared_ptr<MenuPaxTab> s_pax_tab;
    static std::shared_ptr<MenuEditFlow> s_edit_flow;
    static std::shared_ptr<MenuEquipTab> s_equip_tab;
    static std::shared_ptr<MenuDoneTab> s_done_tab;
};
