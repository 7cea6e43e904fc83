#pragma once

#include "platform/geometry/Point.h"

namespace vx {

class DisplayObject;

enum class TouchPhase { Began, Moved, Stationary, Ended };

// One finger (or the mouse, id 0) as the stage last saw it. Positions are in stage units.
// The target is the object hit when the touch began; it keeps the touch until it ends.
struct Touch {
    int id { 0 };
    TouchPhase phase { TouchPhase::Began };
    Point global;
    Point previous_global;
    DisplayObject* target { nullptr };

    // The position in the given object's space.
    Point location_in(DisplayObject const& space) const;
    Point previous_location_in(DisplayObject const& space) const;
};

}
