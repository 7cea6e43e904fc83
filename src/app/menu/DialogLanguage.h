#pragma once

#include "app/util/StaticPictures.h"

#include <array>
#include <memory>
#include <string_view>

namespace vx {
class Control;
class PopUpLayer;
}

// The page on which the user picks the interface language: a header with the title and a
// close button, and one button per offered language with a check box. One instance, made by
// the menu. Choosing a language relabels the open screens at once; the page stays open.
class DialogLanguage {
public:
    struct Choice {
        std::string_view code;
        // Never translated.
        std::string_view label;
    };
    static constexpr std::array<Choice, 4> LANGUAGES { {
        { "en", "English" },
        { "jp", "日本語" },
        { "tw", "中文 (繁體)" },
        { "cn", "中文 (简体)" },
    } };

    // Needs "btn_close_off", "btn_close_on", "btn_done_off", "btn_done_on", "ico_checkbox" and
    // "ico_checkbox_tick" among `pictures`; shows on `layer`, which must outlive it.
    static void create(vx::PopUpLayer& layer, float screen_width, float screen_height, StaticPictures const& pictures);
    static void show();
    static void close();
    // Ticks the button of the current language, and only it.
    static void tick();
    static void update_text();

    static bool is_shown();
    // "dialog_language", with "title", "close" and the buttons named by code; null before create.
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
