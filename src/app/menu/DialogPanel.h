#pragma once

#include "platform/geometry/Rect.h"

#include <array>
#include <memory>
#include <string>

namespace vx {
class Button;
class Control;
}

namespace vx {
class Texture;
}

// What the message boxes share: the dimmed screen, the built-in panel centred on it and the
// panel's buttons. The message dialog makes the pictures, so it must exist first.
class DialogPanel {
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // The panel (three slices: a fixed top, a stretchable middle, a fixed bottom) and the
        // buttons' pictures.
        std::shared_ptr<vx::Texture> panel;
        std::shared_ptr<vx::Texture> button_off;
        std::shared_ptr<vx::Texture> button_on;
    };
    static State s_state;

public:
    static constexpr float PANEL_TOP = 20;
    static constexpr float PANEL_MIDDLE = 3;

    // The built-in pictures, before any content is loaded. Needs a graphics context.
    static void make_pictures();
    static void reset();

    // Adds the blocker and a panel 85 % of the screen's width by 40 % of its height to `view`;
    // answers where the panel lies. The panel picture is drawn for that size: on a taller panel
    // its header band would stretch.
    static vx::Rect add(vx::Control& view, float screen_width, float screen_height);
    // A panel button with its label in a bold line a little under half its height.
    static std::shared_ptr<vx::Button> button(std::string const& name, float width, float height);
    // Two such buttons side by side at the foot of `panel`, `first` at the left, added to `view`.
    static std::array<std::shared_ptr<vx::Button>, 2> add_button_pair(
        vx::Control& view, vx::Rect const& panel, std::string const& first, std::string const& second);
};
