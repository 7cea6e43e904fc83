#pragma once

#include "platform/gfx/DisplayObject.h"

#include <functional>
#include <map>

namespace vx {

// The app going to the background and coming back: the window minimised or hidden and shown
// again, or a phone's own background and foreground notifications. The stage's event pump
// feeds it; tests may call activate() and deactivate() themselves.
class Activation {
public:
    ListenerId on_activate(std::function<void()> listener);
    ListenerId on_deactivate(std::function<void()> listener);
    void remove(ListenerId id);

    bool active() const { return m_active; }
    // A notification of the state the app is in already is dropped.
    void activate();
    void deactivate();

private:
    void notify(bool active);

    bool m_active { true };
    std::map<ListenerId, std::pair<bool, std::function<void()>>> m_listeners;
    ListenerId m_next { 1 };
};

}
