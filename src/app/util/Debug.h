#pragma once

#include <map>
#include <string>
#include <string_view>

// Load-timing stopwatch for the start-up: named starts, and one "name: Nms" line per stop.
// Times are whole milliseconds on the app's clock (Services::loop().clock()).
class Debug {
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // Never cleared while the process lives.
        std::string load_result;
        // Timer name to its latest start.
        std::map<std::string, long long, std::less<>> load_dict;
    };
    static State s_state;

public:
    static inline std::string& load_result = s_state.load_result;
    static inline std::map<std::string, long long, std::less<>>& load_dict = s_state.load_dict;

    static void load_start(std::string_view str = "");
    // A name that was never started gets no line, only a warning in the log.
    static void load_stop(std::string_view str = "");
    // Diagnostics: shows every timing line in the message dialog. No control calls it.
    static void display_load_result();

    static void reset();
};
