/*
 * Turns taps and drags into began, moved and ended touches injected into the stage, all under one
 * touch id. The tap overloads narrow down from a name to an object to its centre point, and a tap
 * advances no frame between press and release.
 */
#include "platform/ui/TouchDriver.h"

#include "platform/gfx/Stage.h"
#include "platform/ui/TreeSearch.h"

#include <stdexcept>
#include <string>

namespace vx {

TouchDriver::TouchDriver(Stage& stage, int touch_id)
    : m_stage(stage)
    , m_id(touch_id)
{
}

Point TouchDriver::centre_of(DisplayObject const& object) const
{
    Rect box = object.bounds_in(m_stage);
    return { box.x + box.width / 2, box.y + box.height / 2 };
}

void TouchDriver::tap(Point at)
{
    press(at);
    release(at);
}

void TouchDriver::tap(DisplayObject const& object)
{
    tap(centre_of(object));
}

void TouchDriver::tap(std::string_view name)
{
    DisplayObject* found = TreeSearch::find(m_stage, name);
    if (!found)
        throw std::invalid_argument("TouchDriver: nothing named \"" + std::string(name) + "\" on the stage");
    tap(*found);
}

// With 8 steps over 0.1 seconds, each move follows a frame of 0.0125 seconds, and a drag from x 0
// to 80 moves to 10, 20 and so on to 80. With 0 steps only the press and release are sent.
void TouchDriver::drag(Point from, Point to, int steps, double seconds)
{
    press(from);
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        m_stage.advance_frame(seconds / steps);
        move({ from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t });
    }
    release(to);
}

void TouchDriver::press(Point at)
{
    m_stage.inject_touch(m_id, TouchPhase::Began, at);
}

void TouchDriver::move(Point to)
{
    m_stage.inject_touch(m_id, TouchPhase::Moved, to);
}

void TouchDriver::release(Point at)
{
    m_stage.inject_touch(m_id, TouchPhase::Ended, at);
}

}
