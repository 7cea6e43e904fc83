#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>

// The program's own command line; "--settings PATH" is read by the settings themselves.
struct ProgramOptions {
    // The offscreen video driver, with or without a display.
    bool headless { false };
    // "HOST:PORT" of the automation channel; nothing listens without it.
    std::optional<std::string> control;

    // Throws std::invalid_argument naming an unknown or incomplete option.
    static ProgramOptions parse(std::span<char const* const> arguments);
};
