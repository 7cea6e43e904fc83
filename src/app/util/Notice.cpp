/*
 * Carries notices and page offers from code that knows no screens to the last handler registered
 * for each, and copes with a missing handler by logging or by answering false.
 */
#include "app/util/Notice.h"

#include "platform/core/Log.h"

Notice::State Notice::s_state;

void Notice::set_handler(Handler handler)
{
    s_state.handler = std::move(handler);
}

void Notice::show(std::string const& text)
{
    if (!s_state.handler) {
        vx::Log::warning("a notice before any screen can show it: " + text);
        return;
    }
    s_state.handler(text);
}

void Notice::set_page_handler(Handler handler)
{
    s_state.page_handler = std::move(handler);
}

bool Notice::offer_page(std::string const& address)
{
    if (!s_state.page_handler)
        return false;
    s_state.page_handler(address);
    return true;
}

void Notice::reset()
{
    s_state = {};
}
