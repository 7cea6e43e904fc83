/*
 * Returns three public strings as the device facts, so a test can change one by plain assignment,
 * even between two calls.
 */
#pragma once

#include "platform/device/DeviceInfo.h"

namespace vx {

// Test double with settable facts.
class FakeDeviceInfo final : public DeviceInfo {
public:
    std::string os_description() const override { return description; }
    std::string language_code() const override { return language; }
    std::string unique_id() const override { return id; }

    std::string description { "Windows simulator" };
    std::string language { "en" };
    std::string id { "0f0f0f0f" };
};

}
