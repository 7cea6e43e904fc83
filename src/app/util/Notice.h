#pragma once

#include <functional>
#include <string>

// How the session's code tells the user something without knowing the screens: the message
// dialog registers itself here when it is made, so the arrows inside the app point one way.
class Notice {
public:
    using Handler = std::function<void(std::string const& text)>;

    static void set_handler(Handler handler);
    // Shows the text (already translated); with no screen registered it is only logged.
    static void show(std::string const& text);
    // The screen that offers a page no browser could be opened on registers here the same way.
    static void set_page_handler(Handler handler);
    // Offers the page's address to be opened by hand, or with the empty text takes the offer
    // back; false when no screen can.
    static bool offer_page(std::string const& address);
    static void reset();

private:
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        Handler handler;
        Handler page_handler;
    };
    static State s_state;
};
