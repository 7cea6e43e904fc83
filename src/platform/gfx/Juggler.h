#pragma once

#include "platform/gfx/Animatable.h"
#include "platform/gfx/Transitions.h"

#include <functional>
#include <memory>
#include <vector>

namespace vx {

class DelayedCall;
class Tween;

// Holds animatables and advances them with the frame time. Objects added while it advances start
// at the next advance; objects removed while it advances are not advanced again.
class Juggler : public Animatable {
public:
    // Adding an object that is already there does nothing.
    void add(std::shared_ptr<Animatable> object);
    // Runs before each object is added, so that an owner that advances it only now and then can
    // first bring it up to the present: a new object's time starts when it is added.
    void set_before_add(std::function<void()> hook) { m_before_add = std::move(hook); }
    void remove(Animatable const* object);
    bool contains(Animatable const* object) const;
    // Removes every tween whose target is `target`.
    void remove_tweens_of(void const* target);
    bool has_tweens_of(void const* target) const;
    void purge();
    // Nothing to animate and no delayed call waiting.
    bool empty() const;

    // Makes a tween, adds it and returns it for setting up.
    Tween& tween(void const* target, double duration, Transition transition = Transitions::linear);
    // Runs `callback` after `delay` seconds of frame time; the handle can be given to remove().
    std::shared_ptr<DelayedCall> delayed_call(double delay, std::function<void()> callback);

    // Seconds advanced so far.
    double elapsed_time() const { return m_elapsed; }
    void advance_time(double seconds) override;
    // The soonest of its objects'; none when it holds nothing.
    std::optional<double> seconds_to_next_change() const override;

private:
    std::vector<std::shared_ptr<Animatable>> m_objects;
    double m_elapsed { 0 };
    std::function<void()> m_before_add;
};

}
