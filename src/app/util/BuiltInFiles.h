#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The pictures the program carries inside itself, for what shows before any pack is loaded:
// "loading_screen", "loading_bar_base", "loading_bar", "dialog_panel", "dialog_button_off",
// "dialog_button_on" (PNG bytes). Its source is made from the sample content at build time.
class BuiltInFiles {
public:
    // Empty when there is no such file.
    static std::span<std::uint8_t const> get(std::string_view name);
};
