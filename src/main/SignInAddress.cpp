#include "SignInAddress.h"

SignInAddress::SignInAddress(vx::LinkOpener* browser)
    : m_browser(browser)
{
}

bool SignInAddress::open(std::string const& url)
{
    {
        std::lock_guard lock(m_mutex);
        m_last = url;
    }
    return !m_browser || m_browser->open(url);
}

std::string SignInAddress::last() const
{
    std::lock_guard lock(m_mutex);
    return m_last;
}
