#pragma once

#include "platform/gfx/DisplayObject.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace vx {

// A display object that draws its children in order, first at the bottom. An optional clip
// rectangle, in the container's own space, cuts drawing and hit tests. The scissor that cuts the
// drawing is the clip's box on the target, so a rotated container clips to that box.
class Container : public DisplayObject {
public:
    Container() = default;
    ~Container() override;

    int num_children() const { return static_cast<int>(m_children.size()); }
    std::vector<std::shared_ptr<DisplayObject>> const& children() const { return m_children; }
    // Takes the child out of its former parent first. Throws std::invalid_argument for a null
    // child, the container itself or one of its ancestors, and std::out_of_range for a bad index.
    void add_child(std::shared_ptr<DisplayObject> child);
    void add_child_at(std::shared_ptr<DisplayObject> child, int index);
    // Does nothing when `child` is not a child of this container.
    void remove_child(DisplayObject& child);
    std::shared_ptr<DisplayObject> remove_child_at(int index);
    void remove_children();
    std::shared_ptr<DisplayObject> const& child_at(int index) const;
    // -1 when not a child.
    int child_index(DisplayObject const& child) const;
    void set_child_index(DisplayObject& child, int index);
    // The first child with the name, or nullptr.
    DisplayObject* child_by_name(std::string_view name) const;
    // True for the container itself and anything inside it.
    bool contains(DisplayObject const* object) const;

    std::optional<Rect> const& clip_rect() const { return m_clip_rect; }
    void set_clip_rect(std::optional<Rect> rect) { m_clip_rect = rect; }

    DisplayObject* hit_test(Point local) override;
    void render(Painter& painter, float parent_alpha) override;
    void dispose() override;

    // Enter-frame to this container and everything inside it, children in order.
    void broadcast_enter_frame(EnterFrameEvent const& event);

protected:
    // Draws the children as a plain container does; subclasses that draw otherwise call it.
    void render_children(Painter& painter, float parent_alpha);
    Rect bounds_through(Matrix const& to_space) const override;

private:
    void check_new_child(DisplayObject const* child) const;

    std::vector<std::shared_ptr<DisplayObject>> m_children;
    std::optional<Rect> m_clip_rect;
};

}
