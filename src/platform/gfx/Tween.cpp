/*
 * Interpolates a list of float properties over time and reports progress through callbacks. The
 * setup methods return the tween so that calls can be chained; advance_time then does all the
 * work, adding up elapsed time, waiting out the delay, reading start values once, and writing a
 * new value to each property on every step until the end.
 */
#include "platform/gfx/Tween.h"

#include "platform/gfx/DisplayObject.h"

#include <algorithm>

namespace vx {

// A negative duration becomes 0 and a null transition becomes linear, so advance_time can call the
// transition unchecked.
Tween::Tween(void const* target, double duration, Transition transition)
    : m_target(target)
    , m_duration(std::max(0.0, duration))
    , m_transition(transition ? transition : Transitions::linear)
{
}

Tween& Tween::animate(std::function<float()> get, std::function<void(float)> set, float end)
{
    // The 0 is a placeholder: advance_time reads the real start through get when the tween starts.
    m_properties.push_back({ std::move(get), std::move(set), 0, end });
    return *this;
}

Tween& Tween::move_to(DisplayObject& object, float x, float y)
{
    animate([&object] { return object.x(); }, [&object](float v) { object.set_x(v); }, x);
    return animate([&object] { return object.y(); }, [&object](float v) { object.set_y(v); }, y);
}

Tween& Tween::fade_to(DisplayObject& object, float alpha)
{
    return animate([&object] { return object.alpha(); }, [&object](float v) { object.set_alpha(v); }, alpha);
}

Tween& Tween::scale_to(DisplayObject& object, float scale)
{
    animate([&object] { return object.scale_x(); }, [&object](float v) { object.set_scale_x(v); }, scale);
    return animate([&object] { return object.scale_y(); }, [&object](float v) { object.set_scale_y(v); }, scale);
}

Tween& Tween::set_delay(double seconds)
{
    m_delay = std::max(0.0, seconds);
    return *this;
}

Tween& Tween::on_start(std::function<void()> callback)
{
    m_on_start = std::move(callback);
    return *this;
}

Tween& Tween::on_update(std::function<void()> callback)
{
    m_on_update = std::move(callback);
    return *this;
}

Tween& Tween::on_complete(std::function<void()> callback)
{
    m_on_complete = std::move(callback);
    return *this;
}

double Tween::current_time() const
{
    // With a delay of 1 and a duration of 2, an elapsed time of 0.5 gives 0, 2.5 gives 1.5 and 4
    // gives 2.
    return std::clamp(m_elapsed - m_delay, 0.0, m_duration);
}

std::optional<double> Tween::seconds_to_next_change() const
{
    if (m_complete)
        return std::nullopt;
    return std::max(0.0, m_delay - m_elapsed);
}

void Tween::advance_time(double seconds)
{
    // A step of 0 is let through, so it can start a tween that has no delay.
    if (m_complete || seconds < 0)
        return;
    m_elapsed += seconds;
    if (m_elapsed < m_delay)
        return;
    if (!m_started) {
        m_started = true;
        // Start values are read before the callback runs, so changes it makes to these properties
        // do not shift where the tween begins.
        for (auto& property : m_properties)
            property.start = property.get();
        if (m_on_start)
            m_on_start();
    }
    // A tiny slack so that frame steps that add up to the duration finish it.
    bool finished = m_elapsed - m_delay >= m_duration - 1e-9;
    // A duration of 0 always counts as finished here, which keeps the division from seeing a zero.
    double ratio = finished ? 1.0 : m_transition((m_elapsed - m_delay) / m_duration);
    for (auto& property : m_properties) {
        // The last step writes the end value itself, free of rounding and whatever the curve
        // returns. Before that, 10 to 20 at ratio 0.25 gives 12.5.
        float value
            = finished ? property.end : property.start + static_cast<float>(ratio) * (property.end - property.start);
        property.set(value);
    }
    if (m_on_update)
        m_on_update();
    if (finished) {
        // Set before the callback, which therefore sees is_complete() as true, and a nested
        // advance_time returns at once.
        m_complete = true;
        if (m_on_complete)
            m_on_complete();
    }
}

}
