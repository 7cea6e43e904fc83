#include "app/util/Notice.h"

#include "platform/core/Log.h"

Notice::Handler Notice::s_handler;
Notice::Handler Notice::s_page_handler;

void Notice::set_handler(Handler handler)
{
    s_handler = std::move(handler);
}

void Notice::show(std::string const& text)
{
    if (!s_handler) {
        vx::Log::warning("a notice before any screen can show it: " + text);
        return;
    }
    s_handler(text);
}

void Notice::set_page_handler(Handler handler)
{
    s_page_handler = std::move(handler);
}

bool Notice::offer_page(std::string const& address)
{
    if (!s_page_handler)
        return false;
    s_page_handler(address);
    return true;
}

void Notice::reset()
{
    s_handler = {};
    s_page_handler = {};
}
