#pragma once

#include "app/menu/StaticPictures.h"
#include "platform/ui/Control.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class BuyBar;
class CoinDisplay;
class Emoji;
class MenuDoneTab;
class MenuEmojiTab;
class MenuWelcome;
class SideDrawer;

namespace vx {
class Button;
class Drawers;
class Juggler;
class List;
class PopUpLayer;
class SimpleScrollBar;
class TabBar;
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
    static void show_emoji_buy(Emoji const& emoji);
    static void show_group_buy();
    static void hide_group_buy();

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
    static void tab_changed();
    static bool places_filled();

    static Menu* s_instance;
    static StaticPictures s_pictures;
    static vx::Juggler* s_juggler;
    static vx::Drawers* s_drawers;
    static std::function<std::shared_ptr<vx::SimpleScrollBar>()> s_scroll_bar;
    static std::shared_ptr<SideDrawer> s_side_drawer;
    static std::shared_ptr<CoinDisplay> s_coins;
    static std::shared_ptr<MenuWelcome> s_welcome;
    static std::shared_ptr<MenuEmojiTab> s_emoji_tab;
    static std::shared_ptr<MenuDoneTab> s_done_tab;
};
