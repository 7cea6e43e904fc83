/*
 * Checks what a desktop program reports while it poses as one of three kinds of device: a
 * description for each kind, a language code worked out from a locale name, and an identifier that
 * stays the same between calls.
 */
#include "platform/device/DesktopDeviceInfo.h"

#include <gtest/gtest.h>

#include <fstream>

using vx::DesktopDeviceInfo;

TEST(DesktopDeviceInfo, EachSimulatedKindReportsItsOwnDescription)
{
    EXPECT_EQ(DesktopDeviceInfo(DesktopDeviceInfo::Kind::Desktop, "en").os_description(), "Windows simulator");
    EXPECT_EQ(DesktopDeviceInfo(DesktopDeviceInfo::Kind::Android, "en").os_description(), "Linux; Android simulator");
    EXPECT_EQ(DesktopDeviceInfo(DesktopDeviceInfo::Kind::Ios, "en").os_description(), "iPhone OS simulator");
    EXPECT_EQ(DesktopDeviceInfo::kind_from_name("android"), DesktopDeviceInfo::Kind::Android);
    // Names are matched with their case, and an unknown one throws instead of choosing a default
    // kind.
    EXPECT_THROW(DesktopDeviceInfo::kind_from_name("Android"), std::invalid_argument);
}

TEST(DesktopDeviceInfo, LanguageCodeFromTheLocale)
{
    // The encoding after the dot, the modifier after the @ and usually the country are dropped, so
    // "en_GB.UTF-8" gives "en". Chinese keeps its country, because the two written forms differ.
    // "C", "POSIX" and the empty locale name no language and give "en".
    struct Case {
        char const* locale;
        char const* code;
    } cases[] = {
        { "ja_JP.UTF-8", "ja" },
        { "zh_CN.UTF-8", "zh-CN" },
        { "zh_TW", "zh-TW" },
        { "en_GB.UTF-8", "en" },
        { "de_DE@euro", "de" },
        { "C", "en" },
        { "POSIX", "en" },
        { "", "en" },
        { "th", "th" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(DesktopDeviceInfo::language_from_locale(c.locale), c.code) << c.locale;
}

TEST(DesktopDeviceInfo, UniqueIdIsAStableDigestThatHidesTheMachineId)
{
    DesktopDeviceInfo device(DesktopDeviceInfo::Kind::Desktop, "en");
    auto id = device.unique_id();
    // 64 hexadecimal digits make 256 bits.
    EXPECT_EQ(id.size(), 64u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(id, device.unique_id());
    std::string machine;
    // Where the file is absent or empty there is nothing to compare, and this check is skipped.
    if (std::ifstream in("/etc/machine-id"); in && std::getline(in, machine) && !machine.empty()) {
        EXPECT_EQ(id.find(machine), std::string::npos);
    }
}
