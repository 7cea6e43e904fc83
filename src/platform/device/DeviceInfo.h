#pragma once

#include <string>

namespace vx {

// Facts about the device the app runs on.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    // The operating system's own description text; the app derives its platform from it.
    virtual std::string os_description() const = 0;
    // The interface language as a code such as "en", "ja", "zh-CN" or "zh-TW".
    virtual std::string language_code() const = 0;
    // Stable for this device and app, and a digest: never a raw hardware or machine id.
    virtual std::string unique_id() const = 0;
};

}
