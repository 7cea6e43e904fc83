#pragma once

#include "platform/device/LinkOpener.h"

namespace vx {

// Opens the address with the desktop's own handler (xdg-open), passed as one argument so the
// address can never become part of a command.
class DesktopLinkOpener final : public LinkOpener {
public:
    bool open(std::string const& url) override;
};

}
