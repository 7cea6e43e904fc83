#pragma once

#include <string_view>

// The root of the app. For now: the platform and language steps that its construction runs,
// before the boot starts.
class AppRoot {
public:
    // Sets `os` of Common from the operating system's description.
    static void set_platform(std::string_view os_description);
    // A saved non-empty "language" in area "data" wins unchanged; otherwise the device's
    // language code decides. The choice goes through Locale::change without refreshing,
    // which also stores it, so the device language counts only on the very first start.
    static void choose_language(std::string_view device_language);
};
