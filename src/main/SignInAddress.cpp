/*
 * Remembers the latest address until it is answered and passes each one to the browser, if any.
 */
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
        m_answered = false;
    }
    // Called outside the lock, so a slow browser does not hold up pending().
    return !m_browser || m_browser->open(url);
}

std::string SignInAddress::pending() const
{
    std::lock_guard lock(m_mutex);
    return m_answered ? std::string() : m_last;
}

void SignInAddress::answered()
{
    std::lock_guard lock(m_mutex);
    m_answered = true;
}
