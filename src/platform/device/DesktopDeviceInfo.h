#pragma once

#include "platform/device/DeviceInfo.h"

#include <string>
#include <string_view>

namespace vx {

// The desktop build's device: it simulates one kind of phone, or the desktop itself, by
// reporting that kind's operating-system description.
class DesktopDeviceInfo final : public DeviceInfo {
public:
    enum class Kind { Desktop, Android, Ios };

    // Language from the locale environment (LC_ALL, LC_MESSAGES, LANG) unless given.
    explicit DesktopDeviceInfo(Kind kind, std::string language = {});

    std::string os_description() const override;
    std::string language_code() const override { return m_language; }
    std::string unique_id() const override;

    // "desktop", "android" or "ios"; throws std::invalid_argument for anything else.
    static Kind kind_from_name(std::string_view name);
    // "ja_JP.UTF-8" gives "ja", "zh_TW" gives "zh-TW", "C" or nothing gives "en".
    static std::string language_from_locale(std::string_view locale);

private:
    Kind m_kind;
    std::string m_language;
};

}
