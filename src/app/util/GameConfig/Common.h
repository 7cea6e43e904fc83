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

    // "Android", "Windows" (the desktop simulator) or "iOS"; set once at start.
    static std::string os;
    // Game server and resource server base URLs, each ending in "/".
    static std::string SERVER_URL;
    static std::string SERVER_STATIC_URL;

    static constexpr int MALE = 0;
    static constexpr int FEMALE = 1;
    static constexpr int BOTH = 3;

    static constexpr std::array<int, 6> DEFAULT_MALE_EQUIP { 10057, 10080, 10084, 10163, 10180, 10181 };
    static constexpr std::array<int, 6> DEFAULT_FEMALE_EQUIP { 10057, 10080, 10084, 10090, 10182, 10183 };

    // The platform named by an operating system's description: case-sensitive, "Linux" first.
    static std::string detect_os(std::string_view description);
    static void reset();
};
