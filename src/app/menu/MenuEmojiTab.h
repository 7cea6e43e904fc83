#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Emoji;
class PersonalThumbnails;

class MenuKit;

namespace vx {
class Button;
class Control;
class Label;
class TextInput;
}

// The first bottom tab: a strip of three tabs for the number of people in an emoji, a row with
// the search field and the recent and favourite filters, and the two-column grid of emoji
// templates. Owned and free emojis apply at once; the others go into the frame on trial under a
// watermark, with the buy bar raised.
class MenuEmojiTab {
public:
    // Makes the panel, fills Menu::tab_emoji and Menu::emoji_list, and fills the grid.
    explicit MenuEmojiTab(MenuKit& kit);
    ~MenuEmojiTab();
    MenuEmojiTab(MenuEmojiTab const&) = delete;
    MenuEmojiTab& operator=(MenuEmojiTab const&) = delete;

    std::shared_ptr<vx::Control> const& panel() const { return m_panel; }

    // Refills the grid for the chosen people count and ends any trial.
    void update_emoji_list();
    void show_emoji_buy(Emoji const& emoji);
    void update_text();
    // The tab comes into view: the cells follow the outfits changed meanwhile.
    void shown();

    static void reset();

private:
    enum class Filter { All, Recent, Favourites };

    void make_strip();
    void make_filters();
    void make_filter_button(std::shared_ptr<vx::Button>& button, std::string const& name, Filter filter);
    void make_grid();
    // The user's own thumbnails, unless turned off or the content lacks what they need.
    void make_personal_thumbnails();
    // The emojis of the chosen people count that the filter and the search let through.
    std::vector<Emoji const*> shown_emojis() const;
    // Scrolls to the top and fills the grid with shown_emojis().
    void fill_grid();
    // After a change of the search or filter: the grid anew, a trial left running.
    void refilter();
    void choose_filter(Filter filter);
    // Class-level, so that a reply that comes after the menu is gone finds nothing to touch.
    static void buy(std::string const& id, std::int64_t price);
    static void bought(std::string const& id);
    // Back to the emoji applied last.
    static void withdraw();
    static void redraw_cells();
    static void prefetch_all();
    static void select_applied();

    std::shared_ptr<vx::Control> m_panel;
    std::shared_ptr<vx::TextInput> m_search;
    std::shared_ptr<vx::Button> m_recent;
    std::shared_ptr<vx::Button> m_favourites;
    // Says that the search or the filter leaves nothing.
    std::shared_ptr<vx::Label> m_empty;
    Filter m_filter { Filter::All };
    std::shared_ptr<PersonalThumbnails> m_thumbnails;
    // The avatars changed since the cells last followed them.
    bool m_outfits_changed { false };

    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // The menu's kit while the menu exists; null before and after.
        MenuKit* kit { nullptr };
        // The tab its controls call back, while it lives.
        MenuEmojiTab* instance { nullptr };
    };
    static State s_state;

    // The menu's kit; throws std::logic_error when there is no menu.
    static MenuKit& kit();
};
