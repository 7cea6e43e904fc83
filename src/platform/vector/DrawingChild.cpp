/*
 * Ties a named node to its place in a drawing, with its bounds worked out once at construction.
 */
#include "platform/vector/DrawingChild.h"

#include "platform/vector/Rasteriser.h"

#include <numbers>

namespace vx {

// The later initialisers read m_node, as node has been moved from, so m_node must be declared
// before them. Missing bounds become an empty box.
DrawingChild::DrawingChild(std::string name, std::shared_ptr<DrawingNode const> node, Matrix const& parent)
    : m_name(std::move(name))
    , m_node(std::move(node))
    , m_placement(parent * m_node->transform)
    , m_bounds(m_node->bounds({}, false).value_or(Rect {}))
    , m_placed_bounds(m_node->bounds(parent).value_or(Rect {}))
{
}

double DrawingChild::rotation_degrees() const
{
    return m_placement.rotation_radians() * 180 / std::numbers::pi;
}

void DrawingChild::render(Bitmap& target, Matrix const& to_target) const
{
    Rasteriser::render(*m_node, target, to_target, false);
}

}
