/*
 * Keeps an ordered list of shared children and, in step with it, each child's raw pointer back to
 * its parent. Drawing walks the list forwards and hit testing backwards, so what was drawn last is
 * hit first. Points are carried down into a child's space by the inverse of its matrix, while
 * bounds are gathered by multiplying the matrices on the way down.
 */
#include "platform/gfx/Container.h"

#include "platform/gfx/Painter.h"
#include "platform/gfx/Stage.h"

#include <stdexcept>
#include <string>

namespace vx {

Container::~Container()
{
    // Others may still hold a child, which must not be left pointing at a destroyed parent.
    for (auto const& child : m_children)
        child->m_parent = nullptr;
}

void Container::check_new_child(DisplayObject const* child) const
{
    if (!child)
        throw std::invalid_argument("Container::add_child: the child is null");
    // A cycle would make rendering and bounds recurse without end, and the shared pointers would
    // keep each other alive.
    if (auto const* container = dynamic_cast<Container const*>(child); container && container->contains(this))
        throw std::invalid_argument("Container::add_child: \"" + child->name() + "\" cannot be added inside itself");
    if (dynamic_cast<Stage const*>(child))
        throw std::invalid_argument("Container::add_child: a stage cannot be a child");
}

void Container::add_child(std::shared_ptr<DisplayObject> child)
{
    check_new_child(child.get());
    if (child->m_parent == this) {
        // The child is already counted, so the last place is num_children() - 1; adding it again
        // moves it to the top.
        set_child_index(*child, num_children() - 1);
        return;
    }
    add_child_at(std::move(child), num_children());
}

void Container::add_child_at(std::shared_ptr<DisplayObject> child, int index)
{
    check_new_child(child.get());
    if (child->m_parent == this) {
        // Clamped because the child leaves its old place first: in A, B, C, adding A at 3 gives B,
        // C, A. A negative index still throws, from set_child_index().
        set_child_index(*child, std::min(index, num_children() - 1));
        return;
    }
    // Checked before the child leaves its former parent, so a bad index changes nothing.
    if (index < 0 || index > num_children())
        throw std::out_of_range("Container::add_child_at: index " + std::to_string(index) + " outside 0.."
            + std::to_string(num_children()));
    // The parameter's own share keeps the child alive while the former parent lets go of it.
    child->remove_from_parent();
    child->m_parent = this;
    m_children.insert(m_children.begin() + index, std::move(child));
}

void Container::remove_child(DisplayObject& child)
{
    int index = child_index(child);
    if (index >= 0)
        remove_child_at(index);
}

std::shared_ptr<DisplayObject> Container::remove_child_at(int index)
{
    if (index < 0 || index >= num_children())
        throw std::out_of_range("Container::remove_child_at: index " + std::to_string(index) + " outside 0.."
            + std::to_string(num_children() - 1));
    // Moved out before the erase, so the child survives to have its parent cleared and to be
    // returned.
    auto child = std::move(m_children[index]);
    m_children.erase(m_children.begin() + index);
    child->m_parent = nullptr;
    return child;
}

void Container::remove_children()
{
    // Taking from the end spares shifting the remaining children.
    while (!m_children.empty())
        remove_child_at(num_children() - 1);
}

// The reference points into the child list, so copy the pointer before adding, removing or
// reordering children.
std::shared_ptr<DisplayObject> const& Container::child_at(int index) const
{
    if (index < 0 || index >= num_children())
        throw std::out_of_range("Container::child_at: index " + std::to_string(index) + " outside 0.."
            + std::to_string(num_children() - 1));
    return m_children[index];
}

int Container::child_index(DisplayObject const& child) const
{
    for (int i = 0; i < num_children(); ++i)
        if (m_children[i].get() == &child)
            return i;
    return -1;
}

void Container::set_child_index(DisplayObject& child, int index)
{
    int current = child_index(child);
    if (current < 0)
        throw std::invalid_argument("Container::set_child_index: \"" + child.name() + "\" is not a child");
    if (index < 0 || index >= num_children())
        throw std::out_of_range("Container::set_child_index: index " + std::to_string(index) + " outside 0.."
            + std::to_string(num_children() - 1));
    auto held = std::move(m_children[current]);
    m_children.erase(m_children.begin() + current);
    // The index is the final position, counted after the erase: moving A to 2 in A, B, C passes
    // through B, C and ends as B, C, A.
    m_children.insert(m_children.begin() + index, std::move(held));
}

// Looks at direct children only, not deeper.
DisplayObject* Container::child_by_name(std::string_view name) const
{
    for (auto const& child : m_children)
        if (child->name() == name)
            return child.get();
    return nullptr;
}

bool Container::contains(DisplayObject const* object) const
{
    // Climbs the parent chain, so the cost is the object's depth, not the size of this subtree;
    // null gives false.
    for (; object; object = object->parent())
        if (object == this)
            return true;
    return false;
}

// The container itself is never the answer, so a point between its children yields nullptr.
DisplayObject* Container::hit_test(Point local)
{
    if (!visible() || !touchable())
        return nullptr;
    if (m_clip_rect && !m_clip_rect->contains(local))
        return nullptr;
    for (int i = num_children() - 1; i >= 0; --i) {
        auto& child = *m_children[i];
        // Maps child space to this one. For a child at x 10 with scale 2, local x 30 becomes 10 in
        // the child. A singular matrix has to be skipped, as inverted() would return identity and
        // test the wrong point.
        Matrix to_parent = child.transformation_matrix();
        // A child scaled to nothing covers no point.
        if (to_parent.a * to_parent.d - to_parent.b * to_parent.c == 0)
            continue;
        if (auto* hit = child.hit_test(to_parent.inverted().apply(local)))
            return hit;
    }
    return nullptr;
}

void Container::render(Painter& painter, float parent_alpha)
{
    render_children(painter, parent_alpha);
}

void Container::render_children(Painter& painter, float parent_alpha)
{
    // Alpha multiplies down the tree: 0.5 inside 0.5 draws at 0.25.
    float alpha = parent_alpha * this->alpha();
    if (m_clip_rect)
        painter.push_clip(*m_clip_rect);
    // By index, each child held while it draws: a render may change the list.
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        auto const& child = m_children[i];
        // The temporary shared_ptr lives until draw_object returns, whereas the reference into the
        // vector could dangle if the list changes.
        if (child->visible() && child->alpha() > 0)
            painter.draw_object(*std::shared_ptr(child), alpha);
    }
    if (m_clip_rect)
        painter.pop_clip();
}

void Container::dispose()
{
    // Children go first, and they stay in the list.
    for (auto const& child : m_children)
        child->dispose();
    DisplayObject::dispose();
}

void Container::broadcast_enter_frame(EnterFrameEvent const& event)
{
    dispatch_enter_frame(event);
    // Copied after this container's own dispatch, so children its listeners add are included.
    // Later changes to the list cannot upset the loop, and a child removed meanwhile still gets
    // the event.
    auto children = m_children;
    for (auto const& child : children) {
        if (auto* container = dynamic_cast<Container*>(child.get()))
            container->broadcast_enter_frame(event);
        else
            child->dispatch_enter_frame(event);
    }
}

Rect Container::bounds_through(Matrix const& to_space) const
{
    // Without children or a clip, the box is a point at the container's mapped origin.
    Rect box { to_space.tx, to_space.ty, 0, 0 };
    bool first = true;
    for (auto const& child : m_children) {
        Rect child_box = child->bounds_through(to_space * child->transformation_matrix());
        // The first box replaces the starting point; uniting with it would stretch the bounds to
        // the origin.
        box = first ? child_box : box.united(child_box);
        first = false;
    }
    // A clip bounds the children's box, or stands in for it when there are none.
    if (m_clip_rect)
        box = first ? to_space.apply(*m_clip_rect) : box.intersected(to_space.apply(*m_clip_rect));
    return box;
}

}
