/*
 * Drives a list of animatables by the frame time and lets go of those that report themselves
 * complete. Removing an object only empties its slot; the end of advance_time() erases the empty
 * slots, so the other methods have to cope with them. tween() and delayed_call() build an object
 * and pass it through add().
 */
#include "platform/gfx/Juggler.h"

#include "platform/gfx/DelayedCall.h"
#include "platform/gfx/Tween.h"

#include <algorithm>

namespace vx {

void Juggler::add(std::shared_ptr<Animatable> object)
{
    if (!object || contains(object.get()))
        return;
    // The hook must run before the push: if it advances this juggler to catch up, the new object
    // is not yet in the list and keeps its full time.
    if (m_before_add)
        m_before_add();
    m_objects.push_back(std::move(object));
}

void Juggler::remove(Animatable const* object)
{
    // Emptied, not erased: an advance in progress walks the vector by index.
    for (auto& slot : m_objects)
        if (slot.get() == object)
            slot.reset();
}

bool Juggler::contains(Animatable const* object) const
{
    return std::any_of(m_objects.begin(), m_objects.end(), [&](auto const& slot) { return slot.get() == object; });
}

void Juggler::remove_tweens_of(void const* target)
{
    for (auto& slot : m_objects) {
        auto* tween = dynamic_cast<Tween*>(slot.get());
        if (tween && tween->target() == target)
            slot.reset();
    }
}

bool Juggler::has_tweens_of(void const* target) const
{
    return std::any_of(m_objects.begin(), m_objects.end(), [&](auto const& slot) {
        auto* tween = dynamic_cast<Tween*>(slot.get());
        return tween && tween->target() == target;
    });
}

bool Juggler::empty() const
{
    // Slots emptied since the last advance still count in m_objects.size(), so the slots
    // themselves are looked at.
    return std::none_of(m_objects.begin(), m_objects.end(), [](auto const& slot) { return slot != nullptr; });
}

void Juggler::purge()
{
    for (auto& slot : m_objects)
        slot.reset();
}

Tween& Juggler::tween(void const* target, double duration, Transition transition)
{
    auto tween = std::make_shared<Tween>(target, duration, transition);
    // The juggler owns the tween after add(); the reference is good only until the tween completes
    // or is removed.
    Tween& result = *tween;
    add(std::move(tween));
    return result;
}

std::shared_ptr<DelayedCall> Juggler::delayed_call(double delay, std::function<void()> callback)
{
    auto call = std::make_shared<DelayedCall>(delay, std::move(callback));
    add(call);
    return call;
}

std::optional<double> Juggler::seconds_to_next_change() const
{
    std::optional<double> soonest;
    for (auto const& object : m_objects) {
        if (!object)
            continue;
        auto next = object->seconds_to_next_change();
        // Objects that give no time are passed over: 0.5, none and 0.2 yield 0.2.
        if (next && (!soonest || *next < *soonest))
            soonest = next;
    }
    return soonest;
}

void Juggler::advance_time(double seconds)
{
    m_elapsed += seconds;
    std::size_t count = m_objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Held by a copy: a callback may remove the object while it runs.
        auto object = m_objects[i];
        if (!object)
            continue;
        object->advance_time(seconds);
        if (object->is_complete() && i < m_objects.size() && m_objects[i] == object)
            m_objects[i].reset();
    }
    std::erase(m_objects, nullptr);
}

}
