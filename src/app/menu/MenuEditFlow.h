#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class MenuKit;

namespace vx {
class Control;
class DelayedCall;
class Juggler;
class Label;
}

// Whose avatar the wardrobe dresses, and the three editing flows: the first own avatar of a
// new player, editing the own avatar, and making an avatar for a friend who has the app but no
// avatar yet. While one runs, the edit area with the editing mannequin "e" covers the frame and
// the Done strip the bottom tabs. Its controls are Menu's edit_* members, btn_edit_close,
// group_player and text_player; Menu's operations of the same names hand over to it.
class MenuEditFlow {
public:
    // The category sets of the wardrobe's strip.
    enum class Categories { Own, Edit, Create, Friend };

    // What the editor asks of the wardrobe tab, which sets these when it is made. Any of them
    // may be empty: the editor then does without.
    struct Wardrobe {
        // Puts a set into the category strip; true when it was not there already, in which
        // case its first tab is selected and the grid refilled.
        std::function<bool(Categories)> set_categories;
        // Refills the item grid (update_equip_list).
        std::function<void()> refill;
        // Selects the first category and scrolls the strip to its start.
        std::function<void()> select_first_category;
        // Shows the gender (0 male, 1 female) on the gender button; enables or disables it.
        std::function<void(std::int64_t gender)> show_gender;
        std::function<void(bool enabled)> enable_gender;
        // True: the panel 50 units lower and the grid 50 units shorter, under the taller edit
        // area; false: both back.
        std::function<void(bool lowered)> make_room;
    };

private:
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // The menu's kit while the menu exists; null before and after.
        MenuKit* kit { nullptr };
        Wardrobe wardrobe;
        std::shared_ptr<vx::DelayedCall> unlock;
        std::weak_ptr<vx::Control> cover;
        vx::Juggler* juggler { nullptr };
        // What the first avatar's screen is for, beside the avatar.
        std::shared_ptr<vx::Control> intro;
        std::shared_ptr<vx::Label> intro_title;
        std::shared_ptr<vx::Label> intro_hint;
        // The first avatar is on the server but the own player could not be loaded after it:
        // Done loads it again instead of saving twice, which the server refuses.
        bool first_avatar_saved { false };
    };
    static State s_state;

    // The menu's kit; throws std::logic_error when there is no menu.
    static MenuKit& kit();

public:
    static inline Wardrobe& wardrobe = s_state.wardrobe;

    static constexpr float EDIT_EXTRA = 50;
    static constexpr double NOTICE_SLIDE_SECONDS = 0.3;
    static constexpr double NOTICE_SECONDS = 1;
    static constexpr double MENU_LOCK_SECONDS = 2;
    static constexpr std::int64_t FRIEND_REWARD = 1000;
    static constexpr std::int64_t REWARDED_PER_DAY = 3;

    // Builds the edit area and the notice into Menu's members; "pe" gets the own player. The
    // welcome screen's cover shows the editing mannequin until the welcome ends.
    MenuEditFlow(MenuKit& kit, std::shared_ptr<vx::Control> const& welcome_cover);

    // Which set the strip shows for a player in the current mode.
    static Categories categories_for(std::string const& player_id);

    // The parts of ending the welcome screen that belong to the edit area.
    static void welcome_ended();
    static void change_current_player(std::string const& id);
    static void enter_edit_mode();
    static void exit_edit_mode(int tab);
    static void edit_character_mode();
    static void character_creation_mode();
    static void new_character_mode(nlohmann::json const& info);
    static void done_clicked();
    static void close_clicked();

    static void reset();

private:
    enum class Layout { Welcome, Editing };

    void make_edit_area();
    void make_notice();
    void make_intro(vx::Control& area);
    // The first avatar's title and hint, in the current language, or hidden.
    static void show_intro(bool shown);
    static void lay_out_mannequin(Layout layout);
    static void redress_mannequin();
    static void show_notice(std::string const& text);
    static void run_notice(std::string const& text);
    static void save_first_avatar();
    static void load_first_avatar();
    static void first_avatar_loaded();
    static void save_friend_avatar();
    static void friend_saved(nlohmann::json const& data);
    static void lock_menu_button();
};
