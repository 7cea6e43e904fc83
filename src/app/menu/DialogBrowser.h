#pragma once

#include <memory>
#include <string>

namespace vx {
class Control;
class PopUpLayer;
}

// Offered when no browser could be opened on a page the app waits for (the sign-in, a permission
// request, the invitation dialog): the page's address, to be opened by hand while the app goes on
// waiting for it, Retry to hand it to the browser again and Cancel to give the page up. One
// instance, made with the message dialog at the start of the boot and with its pictures.
class DialogBrowser {
public:
    static constexpr char const* MESSAGE = "No browser could be opened.%sOpen this address in a browser to go on:";

    // The message dialog must exist; `layer` must outlive the screen.
    static void create(vx::PopUpLayer& layer, float screen_width, float screen_height);
    // Shows the address (replacing one shown before) above every other pop-up; the empty text
    // takes the screen away.
    static void show(std::string const& address);
    // What Retry does: the screen goes once the browser takes the page.
    static void retry();
    // What Cancel does: the page is given up and the screen goes.
    static void cancel();
    static void update_text();

    static bool is_shown();
    static std::string address();
    // The screen's display ("dialog_browser", with "message", "address", "retry" and "cancel").
    static vx::Control* view();

    static void reset();

private:
    struct Parts;
    static std::unique_ptr<Parts> s_parts;
};
