#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vx {
class Control;
class PopUpLayer;
}

// A question with two answers on the modal layer: the question, the button that goes ahead and
// Cancel, which only closes it. One instance, made by the menu; the message dialog's pictures
// must exist.
class DialogConfirm {
public:
    // `layer` must outlive the screen.
    static void create(vx::PopUpLayer& layer, float screen_width, float screen_height);
    // `message` comes translated; `confirm` is the English text of the button that goes ahead,
    // which closes the question and then runs `confirmed`. A question shown before is replaced.
    static void show(std::string const& message, std::string const& confirm, std::function<void()> confirmed);
    static void cancel();
    static void update_text();

    static bool is_shown();
    // "dialog_confirm", with "message", "confirm" and "cancel"; null before create.
    static vx::Control* view();

    static void reset();

private:
    struct Parts;
    static std::unique_ptr<Parts> s_parts;
};
