/*
 * Places an object within its tree and delivers events to its listeners. Position, rotation, scale
 * and pivot become one matrix, and chaining these matrices up the parents converts points and
 * boxes between any two objects of a tree. Bounds, sizes and hit tests all go through
 * bounds_through() with such a matrix. The three listener lists draw their ids from one shared
 * counter, and each dispatch runs over a copy of its list.
 */
#include "platform/gfx/DisplayObject.h"

#include "platform/gfx/BlendMode.h"
#include "platform/gfx/Container.h"
#include "platform/gfx/Stage.h"

#include <algorithm>
#include <cmath>

namespace vx {

ListenerId DisplayObject::s_next_listener = 1;

DisplayObject::~DisplayObject() = default;

void DisplayObject::set_alpha(float value)
{
    m_alpha = std::clamp(value, 0.0f, 1.0f);
}

void DisplayObject::set_blend_mode(std::string_view name)
{
    // Looked up only for its exception: an unregistered name throws here, before the current mode
    // is changed.
    if (name != BlendMode::AUTO)
        BlendMode::get(name);
    m_blend_mode = std::string(name);
}

Matrix DisplayObject::transformation_matrix() const
{
    Matrix m = Matrix::translation(m_x, m_y);
    if (m_rotation != 0)
        m = m * Matrix::rotation(m_rotation);
    // Read right to left: the pivot moves to the origin, then scaling, rotation and the move to
    // the position apply. With x 100, pivot 10 and scale 2, local x 10 becomes 0 and lands at 100,
    // so the pivot always sits on the position.
    return m * Matrix::scaling(m_scale_x, m_scale_y) * Matrix::translation(-m_pivot_x, -m_pivot_y);
}

namespace {

Matrix to_root(DisplayObject const* object)
{
    Matrix m;
    // Stops at the object without a parent, whose own matrix is left out: root space is the root's
    // local space.
    for (; object && object->parent(); object = object->parent())
        m = object->transformation_matrix() * m;
    return m;
}

}

Matrix DisplayObject::transformation_to(DisplayObject const* target) const
{
    if (target == this)
        return {};
    // The direct parent is the common case and needs neither the walk to the root nor an inverse.
    if (target == m_parent && target)
        return transformation_matrix();
    Matrix mine = to_root(this);
    if (!target)
        return mine;
    // Goes up to the root and down again into the target, so both must share a root for the result
    // to mean anything.
    return to_root(target).inverted() * mine;
}

Point DisplayObject::local_to_global(Point local) const
{
    return transformation_to(nullptr).apply(local);
}

Point DisplayObject::global_to_local(Point global) const
{
    return transformation_to(nullptr).inverted().apply(global);
}

Rect DisplayObject::bounds() const
{
    return bounds_through(m_parent ? transformation_matrix() : Matrix {});
}

Rect DisplayObject::bounds_in(DisplayObject const& space) const
{
    return bounds_through(transformation_to(&space));
}

void DisplayObject::set_width(float value)
{
    float current = width();
    // A zero width tells nothing about the content's own width; take it from the unscaled box.
    if (current == 0 || m_scale_x == 0) {
        m_scale_x = 1;
        current = width();
    }
    // Dividing by the present scale gives the unscaled width: 50 wide at scale 0.5 is 100 of
    // content, so a value of 200 sets the scale to 2. An object without content stays at scale 1,
    // whatever was asked.
    if (current != 0)
        m_scale_x = value / (current / m_scale_x);
}

void DisplayObject::set_height(float value)
{
    float current = height();
    if (current == 0 || m_scale_y == 0) {
        m_scale_y = 1;
        current = height();
    }
    if (current != 0)
        m_scale_y = value / (current / m_scale_y);
}

DisplayObject const& DisplayObject::root() const
{
    DisplayObject const* object = this;
    while (object->parent())
        object = object->parent();
    return *object;
}

Stage* DisplayObject::stage() const
{
    // Null when the topmost object is not a stage, as for an object not yet added to one.
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(&root()));
}

void DisplayObject::remove_from_parent()
{
    if (m_parent)
        m_parent->remove_child(*this);
}

DisplayObject* DisplayObject::hit_test(Point local)
{
    if (!m_visible || !m_touchable)
        return nullptr;
    // Tested in the object's own space, so the box takes no transform.
    return bounds_through({}).contains(local) ? this : nullptr;
}

void DisplayObject::dispose()
{
    m_touch_listeners.clear();
    m_enter_frame_listeners.clear();
    m_wheel_listeners.clear();
}

ListenerId DisplayObject::add_touch_listener(std::function<void(TouchEvent&)> listener)
{
    m_touch_listeners.push_back({ s_next_listener, std::move(listener) });
    // Ids are unique across all objects and listener kinds, which lets remove_listener() search
    // the three lists without being told the kind.
    return s_next_listener++;
}

ListenerId DisplayObject::add_enter_frame_listener(std::function<void(EnterFrameEvent const&)> listener)
{
    m_enter_frame_listeners.push_back({ s_next_listener, std::move(listener) });
    return s_next_listener++;
}

ListenerId DisplayObject::add_wheel_listener(std::function<void(WheelEvent&)> listener)
{
    m_wheel_listeners.push_back({ s_next_listener, std::move(listener) });
    return s_next_listener++;
}

void DisplayObject::remove_listener(ListenerId id)
{
    std::erase_if(m_wheel_listeners, [id](auto const& l) { return l.id == id; });
    std::erase_if(m_touch_listeners, [id](auto const& l) { return l.id == id; });
    std::erase_if(m_enter_frame_listeners, [id](auto const& l) { return l.id == id; });
}

void DisplayObject::dispatch_touch(TouchEvent& event)
{
    // A copy: listeners may add or remove listeners while they run.
    auto listeners = m_touch_listeners;
    event.set_current_target(this);
    for (auto const& listener : listeners)
        listener.call(event);
}

void DisplayObject::dispatch_wheel(WheelEvent& event)
{
    auto listeners = m_wheel_listeners;
    for (auto const& listener : listeners) {
        // Checked before each call, so the listener that takes the event is the last to see it,
        // and an event already taken reaches none.
        if (event.taken)
            return;
        listener.call(event);
    }
}

void DisplayObject::dispatch_enter_frame(EnterFrameEvent const& event)
{
    auto listeners = m_enter_frame_listeners;
    for (auto const& listener : listeners)
        listener.call(event);
}

}
