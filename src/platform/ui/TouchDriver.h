#pragma once

#include "platform/geometry/Point.h"

#include <string_view>

namespace vx {

class DisplayObject;
class Stage;

// Touches a stage as a finger would, for tests and the end-to-end driver: taps at an object's
// centre and drags in steps, with frames of the given time between the steps.
class TouchDriver {
public:
    explicit TouchDriver(Stage& stage, int touch_id = 1);

    // The middle of the object's bounds, in stage coordinates.
    Point centre_of(DisplayObject const& object) const;
    void tap(Point at);
    void tap(DisplayObject const& object);
    // Throws std::invalid_argument when nothing of that name (or path) is on the stage.
    void tap(std::string_view name);
    void drag(Point from, Point to, int steps = 8, double seconds = 0.1);
    void press(Point at);
    void move(Point to);
    void release(Point at);

private:
    Stage& m_stage;
    int m_id;
};

}
