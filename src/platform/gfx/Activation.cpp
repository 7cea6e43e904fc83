/*
 * Keeps both kinds of listener in one map, tagged true for activation and false for deactivation.
 * Ids only grow, so listeners run in the order they were added.
 */
#include "platform/gfx/Activation.h"

#include <vector>

namespace vx {

ListenerId Activation::on_activate(std::function<void()> listener)
{
    m_listeners.emplace(m_next, std::pair { true, std::move(listener) });
    return m_next++;
}

ListenerId Activation::on_deactivate(std::function<void()> listener)
{
    m_listeners.emplace(m_next, std::pair { false, std::move(listener) });
    return m_next++;
}

void Activation::remove(ListenerId id)
{
    m_listeners.erase(id);
}

void Activation::activate()
{
    notify(true);
}

void Activation::deactivate()
{
    notify(false);
}

void Activation::notify(bool active)
{
    if (active == m_active)
        return;
    // Set before the listeners run, so a listener that reports the same state again is dropped
    // instead of recursing.
    m_active = active;
    // A listener may remove listeners.
    std::vector<ListenerId> ids;
    for (auto const& [id, listener] : m_listeners)
        if (listener.first == active)
            ids.push_back(id);
    // Each id is looked up again because an earlier listener may have removed it; one added during
    // the round waits for the next change.
    for (auto id : ids)
        if (auto it = m_listeners.find(id); it != m_listeners.end())
            it->second.second();
}

}
