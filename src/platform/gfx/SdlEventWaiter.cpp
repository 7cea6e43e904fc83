#include "platform/gfx/SdlEventWaiter.h"

#include <SDL2/SDL.h>

#include <chrono>

namespace vx {

SdlEventWaiter::SdlEventWaiter(std::function<void()> on_events)
    : m_on_events(std::move(on_events))
    , m_wake_event(SDL_RegisterEvents(1))
{
}

void SdlEventWaiter::wait(std::optional<Duration> timeout)
{
    // Rounded up, so that a timer is never woken for before it is due.
    int milliseconds = timeout ? static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*timeout).count()) : -1;
    if (SDL_WaitEventTimeout(nullptr, milliseconds) == 1 && m_on_events)
        m_on_events();
}

void SdlEventWaiter::wake()
{
    if (!usable())
        return;
    SDL_Event event {};
    event.type = m_wake_event;
    SDL_PushEvent(&event);
}

}
