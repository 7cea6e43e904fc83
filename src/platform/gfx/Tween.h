#pragma once

#include "platform/gfx/Animatable.h"
#include "platform/gfx/Transitions.h"

#include <functional>
#include <vector>

namespace vx {

class DisplayObject;

// Moves numeric properties of a target from their values at the start to end values over a
// duration, after an optional delay, along a transition. The target is only a key for
// Juggler::remove_tweens_of; properties are reached through setters. The tween does not keep its
// target alive: remove the tweens of an object before it goes away.
class Tween : public Animatable {
public:
    // A duration of 0 or less sets the end values at the first advance.
    Tween(void const* target, double duration, Transition transition = Transitions::linear);

    void const* target() const { return m_target; }

    // The start value is read through `get` when the tween starts (after the delay).
    Tween& animate(std::function<float()> get, std::function<void(float)> set, float end);
    // Shorthands for a display object's properties.
    Tween& move_to(DisplayObject& object, float x, float y);
    Tween& fade_to(DisplayObject& object, float alpha);
    Tween& scale_to(DisplayObject& object, float scale);

    Tween& set_delay(double seconds);
    Tween& on_start(std::function<void()> callback);
    Tween& on_update(std::function<void()> callback);
    // Runs once, after the end values are set.
    Tween& on_complete(std::function<void()> callback);

    double duration() const { return m_duration; }
    double delay() const { return m_delay; }
    // Seconds since the end of the delay, at most the duration.
    double current_time() const;
    bool is_complete() const override { return m_complete; }
    // The rest of the delay, then 0 until it completes.
    std::optional<double> seconds_to_next_change() const override;

    void advance_time(double seconds) override;

private:
    struct Property {
        std::function<float()> get;
        std::function<void(float)> set;
        float start { 0 };
        float end { 0 };
    };

    void const* m_target;
    double m_duration;
    Transition m_transition;
    double m_delay { 0 };
    double m_elapsed { 0 };
    bool m_started { false };
    bool m_complete { false };
    std::vector<Property> m_properties;
    std::function<void()> m_on_start;
    std::function<void()> m_on_update;
    std::function<void()> m_on_complete;
};

}
