#pragma once

#include <string>

// The message box with one Ok button that every screen uses for messages and failures. One
// instance, made at the start of the boot; a second message replaces the first.
class Dialog {
public:
    static void show(std::string const& content);
    // What Ok does: takes the dialog off the modal layer.
    static void close();
    static bool is_shown();
    static std::string const& content();

    static void reset();

private:
    static std::string s_content;
    static bool s_shown;
};
