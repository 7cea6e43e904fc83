/*
 * Keeps the process-wide platform name and server addresses, empty until assigned, and sorts a
 * system description into one of three platforms.
 */
#include "app/util/GameConfig/Common.h"

std::string Common::os;
std::string Common::SERVER_URL;
std::string Common::SERVER_STATIC_URL;

std::string Common::detect_os(std::string_view description)
{
    if (description.find("Linux") != std::string_view::npos)
        return ANDROID;
    if (description.find("Windows") != std::string_view::npos)
        return WINDOWS;
    // Whatever matches neither, even an empty description, counts as iOS.
    return IOS;
}

void Common::reset()
{
    os.clear();
    SERVER_URL.clear();
    SERVER_STATIC_URL.clear();
}
