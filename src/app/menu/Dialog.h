#pragma once

#include "platform/geometry/Rect.h"

#include <memory>
#include <string>

namespace vx {
class Button;
class Control;
class Label;
class PopUpLayer;
class ScrollContainer;
class SimpleScrollBar;
class Texture;
}

// The message box with one Ok button that every screen uses for messages and failures. One
// instance, made at the start of the boot, before any content is loaded, so its pictures are
// built in. There is no queue: a second message replaces the first.
class Dialog {
private:
    struct Parts;

    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // The panel (three slices: a fixed top, a stretchable middle, a fixed bottom) and the Ok
        // button's pictures; made with the dialog.
        std::shared_ptr<vx::Texture> DIALOG;
        std::shared_ptr<vx::Texture> BTN_DIALOG_OFF;
        std::shared_ptr<vx::Texture> BTN_DIALOG_ON;
        std::unique_ptr<Parts> parts;
    };
    static State s_state;

public:
    static inline std::shared_ptr<vx::Texture>& DIALOG = s_state.DIALOG;
    static inline std::shared_ptr<vx::Texture>& BTN_DIALOG_OFF = s_state.BTN_DIALOG_OFF;
    static inline std::shared_ptr<vx::Texture>& BTN_DIALOG_ON = s_state.BTN_DIALOG_ON;

    static constexpr float DIALOG_TOP = 20;
    static constexpr float DIALOG_MIDDLE = 3;

    // Makes the one dialog for a screen of this size; it shows on `layer`, which must outlive
    // it. Needs a graphics context.
    static void create(vx::PopUpLayer& layer, float screen_width, float screen_height);
    // What every message box shares (the dialog's pictures must exist). add_panel adds the
    // blocker and a panel 85 % of the screen's width by 40 % of its height to `view` and answers
    // where the panel lies; the panel picture is drawn for that size, so on a taller panel its
    // header band would stretch. panel_button is a button of the panel with its label in a bold
    // line a little under half its height.
    static vx::Rect add_panel(vx::Control& view, float screen_width, float screen_height);
    static std::shared_ptr<vx::Button> panel_button(std::string const& name, float width, float height);
    // Puts `content` in the dialog and shows it, if it is not shown already. Before the dialog
    // exists the message goes to the log instead.
    static void show(std::string const& content);
    // What Ok does.
    static void close();
    // Called once the static pictures exist: the message area takes the shared scroll bar.
    static void initialize(std::shared_ptr<vx::SimpleScrollBar> scroll_bar);
    static void update_text();

    static bool is_shown();
    static std::string content();
    // The dialog's display ("dialog", with "content"/"message" and "ok"), or null before create.
    static vx::Control* view();

    static void reset();
};
