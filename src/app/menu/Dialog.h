#pragma once

#include <memory>
#include <string>

namespace vx {
class Button;
class Control;
class Label;
class PopUpLayer;
class ScrollContainer;
class SimpleScrollBar;
}

// The message box with one Ok button that every screen uses for messages and failures. One
// instance, made at the start of the boot, before any content is loaded, so its pictures are
// built in. There is no queue: a second message replaces the first.
class Dialog {
private:
    struct Parts;

    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        std::unique_ptr<Parts> parts;
    };
    static State s_state;

public:
    // Makes the one dialog for a screen of this size; it shows on `layer`, which must outlive
    // it. Needs a graphics context.
    static void create(vx::PopUpLayer& layer, float screen_width, float screen_height);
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
