#pragma once

#include "platform/geometry/Matrix.h"
#include "platform/geometry/Rect.h"
#include "platform/gfx/EnterFrameEvent.h"
#include "platform/gfx/TouchEvent.h"
#include "platform/gfx/WheelEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class ColorMatrixFilter;
class Container;
class Painter;
class Stage;

using ListenerId = std::uint64_t;

// A node of the display tree. Its transform is, applied right to left:
// translate(x, y) * rotate(rotation) * scale(scale_x, scale_y) * translate(-pivot_x, -pivot_y).
// Objects are held by std::shared_ptr; a container owns its children, a child knows its parent
// by a plain pointer.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject() = default;
    DisplayObject(DisplayObject const&) = delete;
    DisplayObject& operator=(DisplayObject const&) = delete;
    virtual ~DisplayObject();

    std::string const& name() const { return m_name; }
    void set_name(std::string name) { m_name = std::move(name); }

    float x() const { return m_x; }
    float y() const { return m_y; }
    void set_x(float value) { m_x = value; }
    void set_y(float value) { m_y = value; }
    void set_position(float x, float y)
    {
        m_x = x;
        m_y = y;
    }
    float scale_x() const { return m_scale_x; }
    float scale_y() const { return m_scale_y; }
    void set_scale_x(float value) { m_scale_x = value; }
    void set_scale_y(float value) { m_scale_y = value; }
    void set_scale(float value) { m_scale_x = m_scale_y = value; }
    // Radians, clockwise on screen.
    float rotation() const { return m_rotation; }
    void set_rotation(float radians) { m_rotation = radians; }
    // The point of the object's own space that sits at (x, y) and that it turns and scales about.
    float pivot_x() const { return m_pivot_x; }
    float pivot_y() const { return m_pivot_y; }
    void set_pivot(float x, float y)
    {
        m_pivot_x = x;
        m_pivot_y = y;
    }

    // 0..1, multiplied down the tree.
    float alpha() const { return m_alpha; }
    void set_alpha(float value);
    bool visible() const { return m_visible; }
    void set_visible(bool value) { m_visible = value; }
    // An object that is not touchable, and everything inside it, is skipped by hit tests.
    bool touchable() const { return m_touchable; }
    void set_touchable(bool value) { m_touchable = value; }

    // A registered BlendMode name, or BlendMode::AUTO to draw as the parent does.
    std::string const& blend_mode() const { return m_blend_mode; }
    // Throws std::invalid_argument when the name is not registered.
    void set_blend_mode(std::string_view name);

    // Null for none. Filters of nested objects apply one after the other, innermost first.
    std::shared_ptr<ColorMatrixFilter> const& filter() const { return m_filter; }
    void set_filter(std::shared_ptr<ColorMatrixFilter> filter) { m_filter = std::move(filter); }

    // From the object's space to its parent's.
    Matrix transformation_matrix() const;
    // From the object's space to the space of `target` (an ancestor, a descendant or any object
    // of the same tree); nullptr means the root of the tree (the stage's space).
    Matrix transformation_to(DisplayObject const* target) const;
    Point local_to_global(Point local) const;
    Point global_to_local(Point global) const;

    // The box around what the object draws, in the parent's space (in its own space when it has
    // no parent), or in the space of any object of the same tree.
    Rect bounds() const;
    Rect bounds_in(DisplayObject const& space) const;
    float width() const { return bounds().width; }
    float height() const { return bounds().height; }
    // Scales the object so that its bounds in the parent's space get this size.
    void set_width(float value);
    void set_height(float value);

    Container* parent() const { return m_parent; }
    // The top of the tree this object is in (itself when it has no parent).
    DisplayObject const& root() const;
    // The stage this object is shown on, or nullptr.
    Stage* stage() const;
    void remove_from_parent();

    // The deepest visible, touchable object under a point of this object's space, or nullptr.
    virtual DisplayObject* hit_test(Point local);

    // Draws the object; the painter already holds the object's transform, blend mode and filter.
    // `parent_alpha` is the alpha of everything above it; multiply your own alpha in.
    virtual void render(Painter& painter, float parent_alpha) = 0;

    // Drops the listeners; containers also dispose their children. Textures stay with whoever
    // made them.
    virtual void dispose();

    // Touch listeners run for touches on the object or inside it (the event bubbles up).
    ListenerId add_touch_listener(std::function<void(TouchEvent&)> listener);
    // Enter-frame listeners run once per frame while the object is on a stage.
    ListenerId add_enter_frame_listener(std::function<void(EnterFrameEvent const&)> listener);
    // Wheel listeners run for turns over the object or inside it, until one takes the turn.
    ListenerId add_wheel_listener(std::function<void(WheelEvent&)> listener);
    void remove_listener(ListenerId id);
    bool has_enter_frame_listeners() const { return !m_enter_frame_listeners.empty(); }

    // Called by the stage.
    void dispatch_touch(TouchEvent& event);
    void dispatch_enter_frame(EnterFrameEvent const& event);
    void dispatch_wheel(WheelEvent& event);

protected:
    // The box around what the object draws, with its own space mapped through `to_space`.
    virtual Rect bounds_through(Matrix const& to_space) const = 0;

private:
    friend class Container;

    template<typename Event> struct Listener {
        ListenerId id;
        std::function<void(Event)> call;
    };

    std::string m_name;
    float m_x { 0 };
    float m_y { 0 };
    float m_scale_x { 1 };
    float m_scale_y { 1 };
    float m_rotation { 0 };
    float m_pivot_x { 0 };
    float m_pivot_y { 0 };
    float m_alpha { 1 };
    bool m_visible { true };
    bool m_touchable { true };
    std::string m_blend_mode { "auto" };
    std::shared_ptr<ColorMatrixFilter> m_filter;
    Container* m_parent { nullptr };

    std::vector<Listener<TouchEvent&>> m_touch_listeners;
    std::vector<Listener<EnterFrameEvent const&>> m_enter_frame_listeners;
    std::vector<Listener<WheelEvent&>> m_wheel_listeners;
    static ListenerId s_next_listener;
};

}
