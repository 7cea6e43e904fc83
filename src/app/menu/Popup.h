#pragma once

#include "app/util/StaticPictures.h"

#include <memory>
#include <string>

namespace vx {
class Control;
class PopUpLayer;
}

// The busy overlay that blocks the screen while a server call, an upload or a save runs. One
// instance, made by the menu.
class Popup {
public:
    // Needs "popup_bg" among `pictures`; shows on `layer`, which must outlive it.
    static void create(vx::PopUpLayer& layer, float screen_width, float screen_height, StaticPictures const& pictures);
    // `text` comes translated. While shown, only the text changes.
    static void show(std::string const& text);
    // Nothing happens when the overlay is not shown.
    static void hide();

    static bool is_shown();
    static std::string text();
    // "popup", with its line "text"; null before create.
    static vx::Control* view();

    static void reset();

private:
    struct Parts;
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        std::unique_ptr<Parts> parts;
    };
    static State s_state;
};
