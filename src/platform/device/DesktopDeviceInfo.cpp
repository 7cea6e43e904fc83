/*
 * Answers the device questions on a desktop machine. The language is settled once, in the
 * constructor, while the id is read from the machine and hashed again on each call. The simulated
 * kind affects the operating-system text alone.
 */
#include "platform/device/DesktopDeviceInfo.h"

#include "platform/codec/Digest.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vx {

// Takes the first variable that is set and not empty, so LC_ALL overrides LC_MESSAGES, which
// overrides LANG; with none of them set the result is empty.
static std::string locale_environment()
{
    for (char const* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        char const* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return {};
}

// A given language is stored as it is, without passing through language_from_locale().
DesktopDeviceInfo::DesktopDeviceInfo(Kind kind, std::string language)
    : m_kind(kind)
    , m_language(language.empty() ? language_from_locale(locale_environment()) : std::move(language))
{
}

std::string DesktopDeviceInfo::os_description() const
{
    switch (m_kind) {
    case Kind::Desktop:
        return "Windows simulator";
    case Kind::Android:
        return "Linux; Android simulator";
    case Kind::Ios:
        return "iPhone OS simulator";
    }
    return {};
}

std::string DesktopDeviceInfo::unique_id() const
{
    std::string machine;
    for (char const* path : { "/etc/machine-id", "/var/lib/dbus/machine-id" }) {
        std::ifstream in(path);
        // An unreadable file or an empty first line moves on to the next path.
        if (in && std::getline(in, machine) && !machine.empty())
            break;
    }
    // Salted so that the id names this app on this machine and reveals nothing else.
    return Digest::sha256_hex("vexamo-device:" + machine);
}

DesktopDeviceInfo::Kind DesktopDeviceInfo::kind_from_name(std::string_view name)
{
    if (name == "desktop")
        return Kind::Desktop;
    if (name == "android")
        return Kind::Android;
    if (name == "ios")
        return Kind::Ios;
    throw std::invalid_argument("unknown device kind '" + std::string(name) + "' (desktop, android or ios)");
}

std::string DesktopDeviceInfo::language_from_locale(std::string_view locale)
{
    // Drops the encoding and modifier first: "zh_TW.UTF-8" becomes "zh_TW", which splits into "zh"
    // and "TW".
    locale = locale.substr(0, locale.find_first_of(".@"));
    auto separator = locale.find_first_of("_-");
    std::string language(locale.substr(0, separator));
    if (language.empty() || language == "C" || language == "POSIX")
        return "en";
    if (separator == std::string_view::npos)
        return language;
    std::string region(locale.substr(separator + 1));
    // Chinese keeps its region because the written form differs by region; "pt_BR" becomes plain
    // "pt".
    if (language == "zh")
        return "zh-" + region;
    return language;
}

}
