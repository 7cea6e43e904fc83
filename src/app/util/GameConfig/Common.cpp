/*
 * Holds the one shared settings record, puts its starting values back on request, and picks a
 * platform name from a description.
 */
#include "app/util/GameConfig/Common.h"

Common::State Common::s_state;

std::string Common::detect_os(std::string_view description)
{
    if (description.find("Linux") != std::string_view::npos)
        return ANDROID;
    if (description.find("Windows") != std::string_view::npos)
        return WINDOWS;
    return IOS;
}

void Common::reset()
{
    // Assigned in place, because the public references are bound to the members of this very
    // object.
    s_state = {};
}
