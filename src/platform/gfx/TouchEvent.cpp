/*
 * Holds a snapshot of the touches and answers queries on it by walking up from each touch's target
 * through the parents. The walk uses the tree as it is at the time of the query, so moving a
 * target during dispatch changes the answers.
 */
#include "platform/gfx/TouchEvent.h"

#include "platform/gfx/Container.h"

namespace vx {

TouchEvent::TouchEvent(std::vector<Touch> touches, DisplayObject* target)
    : m_touches(std::move(touches))
    , m_target(target)
    , m_current_target(target)
{
}

namespace {

// An object counts as inside itself, and a null object is inside nothing, so touches whose target
// is gone match no query by object.
bool inside(DisplayObject const* object, DisplayObject const& ancestor)
{
    for (; object; object = object->parent())
        if (object == &ancestor)
            return true;
    return false;
}

}

std::vector<Touch> TouchEvent::touches_on(DisplayObject const& object, std::optional<TouchPhase> phase) const
{
    std::vector<Touch> result;
    for (auto const& touch : m_touches)
        if ((!phase || touch.phase == *phase) && inside(touch.target, object))
            result.push_back(touch);
    return result;
}

// Same test as touches_on, but stops at the first match in stored order.
std::optional<Touch> TouchEvent::touch_on(DisplayObject const& object, std::optional<TouchPhase> phase) const
{
    for (auto const& touch : m_touches)
        if ((!phase || touch.phase == *phase) && inside(touch.target, object))
            return touch;
    return std::nullopt;
}

std::optional<Touch> TouchEvent::touch_with_id(int id) const
{
    for (auto const& touch : m_touches)
        if (touch.id == id)
            return touch;
    return std::nullopt;
}

}
