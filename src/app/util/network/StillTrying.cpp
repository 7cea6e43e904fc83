/*
 * Runs the current handler once a watch has lived for AFTER; destroying the watch cancels its
 * timer.
 */
#include "app/util/network/StillTrying.h"

#include "app/util/Locale.h"
#include "app/util/Services.h"

StillTrying::Handler StillTrying::s_handler;

StillTrying::Watch::~Watch()
{
    if (vx::MainLoop::exists())
        vx::MainLoop::current().cancel(m_timer);
}

std::shared_ptr<StillTrying::Watch> StillTrying::watch()
{
    return std::make_shared<Watch>(Services::loop().call_after(AFTER, [] {
        // Looked up when the timer fires, so a handler set after watch() is the one told.
        if (s_handler)
            s_handler();
    }));
}

void StillTrying::set_handler(Handler handler)
{
    s_handler = std::move(handler);
}

std::string StillTrying::text()
{
    return Locale::t("Still trying... Please Standby.");
}

void StillTrying::reset()
{
    s_handler = {};
}
