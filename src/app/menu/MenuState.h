#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class BuyBar;
class Mannequin;

namespace vx {
class Button;
class Control;
class DisplayObject;
class GroupedList;
class Label;
class List;
class ScrollContainer;
class TabBar;
class TextInput;
}

// What the menu and its parts share: the stage size, the modes, whose avatar is selected and
// the controls other screens and the tests reach by name (Menu::tab_bot and the others refer
// into it). The menu's parts get it from their kit; a fresh record is the menu's start.
struct MenuState {
    struct Display {
        // The balance as shown; it runs towards the real one.
        double zeny { 0 };
    };

    float sWidth { 0 };
    float sHeight { 0 };
    std::shared_ptr<vx::TabBar> tab_bot;
    // Tab id to its panel; only the panels that are built are here.
    std::map<std::string, std::shared_ptr<vx::Control>, std::less<>> content;
    bool bWelcomeMode { false };
    bool bEditMode { false };
    bool bCreateMode { false };
    std::string current_selected_player;
    std::string current_selected_player_id;
    std::string prev_selected_player;
    Display display;
    std::shared_ptr<vx::Button> btn_zeny;
    std::shared_ptr<vx::Button> btn_side_open;
    std::shared_ptr<vx::Control> group_done;
    std::shared_ptr<vx::Button> btn_done;
    std::shared_ptr<BuyBar> group_buy;
    std::shared_ptr<vx::Button> btn_buy;
    std::shared_ptr<vx::Button> btn_cancel;
    // The price the Buy button shows next; it changes only while the bar is out of view.
    std::string btn_buy_new_price;
    std::shared_ptr<vx::Control> group_welcome;
    std::shared_ptr<vx::TabBar> tab_emoji;
    std::shared_ptr<vx::List> emoji_list;
    // The characters tab: place key to its place button and to its Edit button, and the friend
    // picker with its list and search field.
    std::map<std::string, std::shared_ptr<vx::Button>, std::less<>> pax_button;
    std::map<std::string, std::shared_ptr<vx::Button>, std::less<>> pax_edit_button;
    std::shared_ptr<vx::Control> pax_container;
    std::shared_ptr<vx::GroupedList> pax_list;
    std::shared_ptr<vx::TextInput> pax_search;
    // The edit area over the frame while a character is edited or made, and the change-player
    // notice at the top of the screen.
    std::shared_ptr<vx::Control> edit_container;
    // The editing screen's avatar "e", its line of text and its watermark: the editing flow
    // makes them, the wardrobe dresses and writes into them. The avatar is null when no
    // skeleton pack is loaded.
    std::shared_ptr<Mannequin> edit_mannequin;
    std::shared_ptr<vx::DisplayObject> edit_watermark;
    std::shared_ptr<vx::Label> edit_text;
    std::shared_ptr<vx::Button> btn_edit_close;
    std::shared_ptr<vx::Control> group_player;
    std::shared_ptr<vx::Label> text_player;
    // The wardrobe: its grid, category tabs, the strip around them and the gender button.
    std::shared_ptr<vx::List> equip_list;
    std::shared_ptr<vx::TabBar> tab_equip;
    std::shared_ptr<vx::ScrollContainer> tab_equip_container;
    std::shared_ptr<vx::Button> btn_gender;
    // The category sets the strip shows: the own avatar, the editor, the creation, a friend.
    std::vector<std::string> collection_me;
    std::vector<std::string> collection_edit;
    std::vector<std::string> collection_create;
    std::vector<std::string> collection_friend;
    // The share buttons of the done tab; btn_line only on "Android".
    std::shared_ptr<vx::Button> btn_facebook;
    std::shared_ptr<vx::Button> btn_line;
    std::shared_ptr<vx::Button> btn_gallery;
};
