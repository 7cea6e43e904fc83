#pragma once

#include <array>
#include <string>
#include <string_view>

// Platform, settings and fixed codes shared by every screen.
class Common {
public:
    static inline std::string const ANDROID = "Android";
    static inline std::string const IOS = "iOS";
    static inline std::string const WINDOWS = "Windows";

private:
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // "Android", "Windows" (the desktop simulator) or "iOS"; set once at start.
        std::string os;
        // Game server and resource server base URLs, each ending in "/".
        std::string SERVER_URL;
        std::string SERVER_STATIC_URL;
    };
    static State s_state;

public:
    static inline std::string& os = s_state.os;
    static inline std::string& SERVER_URL = s_state.SERVER_URL;
    static inline std::string& SERVER_STATIC_URL = s_state.SERVER_STATIC_URL;

    static constexpr int MALE = 0;
    static constexpr int FEMALE = 1;
    static constexpr int BOTH = 3;

    static constexpr std::array<int, 6> DEFAULT_MALE_EQUIP { 10057, 10080, 10084, 10163, 10180, 10181 };
    static constexpr std::array<int, 6> DEFAULT_FEMALE_EQUIP { 10057, 10080, 10084, 10090, 10182, 10183 };

    // The platform named by an operating system's description: case-sensitive, "Linux" first.
    static std::string detect_os(std::string_view description);
    static void reset();
};
