#pragma once

#include "platform/device/LinkOpener.h"

#include <mutex>
#include <string>

// The browser as the app sees it: keeps the last address it was asked to open (the web sign-in's
// page, for the automation channel) and hands it to the desktop's browser unless there is none.
class SignInAddress final : public vx::LinkOpener {
public:
    // `browser` may be null: the address is only kept (a headless run).
    explicit SignInAddress(vx::LinkOpener* browser);

    bool open(std::string const& url) override;
    std::string last() const;

private:
    vx::LinkOpener* m_browser;
    mutable std::mutex m_mutex;
    std::string m_last;
};
