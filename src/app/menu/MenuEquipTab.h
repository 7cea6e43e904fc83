#pragma once

#include "app/menu/ItemEquip.h"
#include "app/util/GameConfig/PlayerConfig.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Equip;

class MenuKit;

namespace vx {
class Control;
class Label;
class TouchEvent;
}

// The third bottom tab: the gender button, the sideways strip of category tabs and the grid of
// wardrobe cells for the selected place's player. Owned items are worn or taken off; the
// others are tried on in the "preview" outfit under a watermark, with the buy bar raised.
class MenuEquipTab {
public:
    // Makes the panel and fills Menu::btn_gender, Menu::tab_equip, Menu::tab_equip_container,
    // Menu::equip_list and the four category sets.
    explicit MenuEquipTab(MenuKit& kit);

    std::shared_ptr<vx::Control> const& panel() const { return m_panel; }

    // Ends any try-on and refills the grid for the selected category and player.
    static void update_equip_list();
    static void show_equip_buy(Equip const& equip);
    static void set_collection(std::vector<std::string> const& set);
    // Puts a set into the strip only when another one is there (its first tab is selected, which
    // refills the grid); true when it did.
    static bool put_collection(std::vector<std::string> const& set);
    // The first category, the strip scrolled to its start.
    static void select_first_category();
    static void set_gender_button(std::int64_t gender);
    static void enable_gender(bool enabled);
    // Lowers the panel and shortens the grid under the taller edit area, or puts them back.
    static void make_room(bool lowered);

    // What the cells do, for the player of the selected place.
    static PlayerConfig* selected_player();
    static bool is_worn(PlayerConfig const& player, Equip const& equip);
    static bool is_owned(PlayerConfig const& player, Equip const& equip);
    // Wears the item of the cell at `index`, or takes it off when it is worn.
    static void wear(Equip const& equip, int index);
    static void choose_skin(std::int64_t id);
    // Back to the worn outfit, bar down, nothing selected.
    static void withdraw();
    static void redraw_cells();
    static void show_edit_text(std::string const& text);
    // Relabels the band that names whose avatar is dressed.
    static void update_text();

    static void reset();

private:
    void make_gender_button();
    void make_strip();
    void make_grid();
    void make_whose_band();
    // Names the player the grid dresses, unless it is the user.
    static void show_whose(PlayerConfig const& player);
    // What the cells of the grid ask of this tab.
    static ItemEquip::Wardrobe cell_wardrobe();
    void on_strip_touch(vx::TouchEvent& event);

    static void refresh_avatar(bool with_frame);
    static bool editing();
    // Puts eq_id (0: nothing) on "casual" in place of the displaced rows, shows the outfit and
    // lets go of the selection.
    static void finish_wear(std::int64_t eq_id, std::optional<std::vector<PlayerConfig::Row>> const& displaced);
    static std::vector<std::int64_t> wardrobe_ids(std::vector<PlayerConfig::Row> const& rows);
    static void buy(std::int64_t eq_id, std::int64_t price);
    static void change_gender();

    std::shared_ptr<vx::Control> m_panel;
    // Sideways movement at the previous touch event over the strip.
    float m_last_move { 0 };

    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // The menu's kit while the menu exists; null before and after.
        MenuKit* kit { nullptr };
        // "Dressing <name>" over the foot of the grid while a friend's avatar is dressed.
        std::shared_ptr<vx::Control> whose;
        std::shared_ptr<vx::Label> whose_text;
    };
    static State s_state;

    // The menu's kit; throws std::logic_error when there is no menu.
    static MenuKit& kit();
};
