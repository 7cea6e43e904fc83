#pragma once

#include "platform/device/LinkOpener.h"

#include <string>

namespace vx {

// Opens the address with the desktop's own handler (xdg-open), or another program, passed as
// one argument so the address can never become part of a command.
class DesktopLinkOpener final : public LinkOpener {
public:
    explicit DesktopLinkOpener(std::string program = "xdg-open");

    bool open(std::string const& url) override;

private:
    std::string m_program;
};

}
