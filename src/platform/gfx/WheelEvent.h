#pragma once

#include "platform/geometry/Point.h"

namespace vx {

// A turn of the mouse wheel (or a two-finger scroll of a touch pad) over a point of the stage,
// sent to the object under it and then up its parents until one takes it.
struct WheelEvent {
    Point global;
    // Notches, as the wheel reports them: positive y turned away from the user (towards the
    // start of a list), positive x to the right.
    float dx { 0 };
    float dy { 0 };
    // Set by the listener that used the turn; its parents then do not see it.
    bool taken { false };
};

}
