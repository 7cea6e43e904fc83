#pragma once

#include "platform/device/LinkOpener.h"

#include <mutex>
#include <string>

// The browser as the app sees it: keeps the addresses it was asked to open (the web sign-in's and
// the invitation dialog's pages, for the automation channel) and hands them to the desktop's
// browser unless there is none.
class SignInAddress final : public vx::LinkOpener {
public:
    // `browser` may be null: the address is only kept (a headless run).
    explicit SignInAddress(vx::LinkOpener* browser);

    bool open(std::string const& url) override;
    // The address opened last while its page waits for an answer; empty once `answered` ran.
    std::string pending() const;
    void answered();

private:
    vx::LinkOpener* m_browser;
    mutable std::mutex m_mutex;
    std::string m_last;
    bool m_answered { false };
};
