#pragma once

#include "platform/gfx/Touch.h"

#include <optional>
#include <vector>

namespace vx {

// Sent to the object a touch hit and then to each of its parents up to the stage. It holds every
// touch the stage knows, the ones that did not change in phase Stationary.
class TouchEvent {
public:
    TouchEvent(std::vector<Touch> touches, DisplayObject* target);

    std::vector<Touch> const& touches() const { return m_touches; }
    // The object the event was sent to first.
    DisplayObject* target() const { return m_target; }
    // The object whose listeners are running now.
    DisplayObject* current_target() const { return m_current_target; }

    // Touches whose target is the object or lies inside it, optionally only in one phase.
    std::vector<Touch> touches_on(DisplayObject const& object, std::optional<TouchPhase> phase = std::nullopt) const;
    // The first of those, if any.
    std::optional<Touch> touch_on(DisplayObject const& object, std::optional<TouchPhase> phase = std::nullopt) const;
    std::optional<Touch> touch_with_id(int id) const;
    bool interacts_with(DisplayObject const& object) const { return touch_on(object).has_value(); }

    // The parents of the current target do not see the event.
    void stop_propagation() { m_stopped = true; }
    bool stopped() const { return m_stopped; }
    void set_current_target(DisplayObject* object) { m_current_target = object; }

private:
    std::vector<Touch> m_touches;
    DisplayObject* m_target;
    DisplayObject* m_current_target;
    bool m_stopped { false };
};

}
