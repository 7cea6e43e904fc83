#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ImageProfile;
class PopUpScreen;

class MenuKit;

namespace vx {
class Button;
class Control;
class DisplayObject;
class Image;
class Label;
class PopUpLayer;
}

// The characters tab ("pax"): who stands in the places of the current emoji. One button per
// place with the person's picture and name, an Edit button under each filled place, and the
// friend picker, a full-screen pop-up listing the user and the friends with a search field.
// Its controls are Menu's pax_button, pax_edit_button, pax_container, pax_list and pax_search.
class MenuPaxTab {
public:
    static constexpr std::uint32_t PANEL = 0xF4EEF2;
    static constexpr std::uint32_t NAME = 0x3C3441;

    MenuPaxTab(MenuKit& kit, vx::PopUpLayer& pop_ups);

    std::shared_ptr<vx::Control> const& panel() const { return m_panel; }

    // Class-level, so that a reply that comes after the menu is gone finds nothing to touch.
    static void update_pax_buttons();
    static void update_pax_list();
    // What a place button and a tap on an empty place of the frame do.
    static void pick_for(std::string const& place);
    static void close_picker();
    void update_text();

    static void reset();

private:
    struct Place {
        std::shared_ptr<vx::Button> button;
        std::shared_ptr<vx::Button> edit;
        std::shared_ptr<ImageProfile> picture;
        std::shared_ptr<vx::Label> name;
        std::shared_ptr<vx::Image> mark;
        // "Tap to add a friend" while the place is the emoji's and no one stands there.
        std::shared_ptr<vx::Label> hint;
    };

    void make_places();
    void make_picker(vx::PopUpLayer& pop_ups);
    void make_list(float top);
    // The picture, `side` square at (x, y), clipped to the place button's rounded shape.
    static std::shared_ptr<vx::DisplayObject> rounded(
        std::shared_ptr<ImageProfile> const& picture, float side, float x, float y);
    void make_nobody_found(float top);
    static void fill(std::string const& place);
    static void clear(std::string const& place);
    static void chosen();
    static void place_person(nlohmann::json const& record);
    static void invite(std::string const& friend_id);
    static Place* place_named(std::string const& place);

private:
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // The menu's kit while the menu exists; null before and after.
        MenuKit* kit { nullptr };
        std::map<std::string, Place, std::less<>> places;
        std::unique_ptr<PopUpScreen> picker;
        // Over the list while the search finds nobody: a line saying so and a clear button.
        std::shared_ptr<vx::Control> nobody;
        std::shared_ptr<vx::Label> nobody_text;
        std::shared_ptr<vx::Button> clear_search;
    };
    static State s_state;

    // The menu's kit; throws std::logic_error when there is no menu.
    static MenuKit& kit();

    std::shared_ptr<vx::Control> m_panel;
};
