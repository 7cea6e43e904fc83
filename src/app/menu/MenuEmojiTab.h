#pragma once

#include <cstdint>
#include <memory>
#include <string>

class Emoji;

class MenuKit;

namespace vx {
class Control;
}

// The first bottom tab: a strip of three tabs for the number of people in an emoji, and the
// two-column grid of emoji templates. Owned and free emojis apply at once; the others go into
// the frame on trial under a watermark, with the buy bar raised.
class MenuEmojiTab {
public:
    // Makes the panel, fills Menu::tab_emoji and Menu::emoji_list, and fills the grid.
    explicit MenuEmojiTab(MenuKit& kit);

    std::shared_ptr<vx::Control> const& panel() const { return m_panel; }

    // Refills the grid for the chosen people count and ends any trial.
    void update_emoji_list();
    void show_emoji_buy(Emoji const& emoji);

    static void reset();

private:
    void make_strip();
    void make_grid();
    // Class-level, so that a reply that comes after the menu is gone finds nothing to touch.
    static void buy(std::string const& id, std::int64_t price);
    static void bought(std::string const& id);
    // Back to the emoji applied last.
    static void withdraw();
    static void redraw_cells();
    static void select_applied();

    std::shared_ptr<vx::Control> m_panel;

    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // The menu's kit while the menu exists; null before and after.
        MenuKit* kit { nullptr };
    };
    static State s_state;

    // The menu's kit; throws std::logic_error when there is no menu.
    static MenuKit& kit();
};
