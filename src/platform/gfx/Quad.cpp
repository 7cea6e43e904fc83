/*
 * Draws a solid rectangle through the painter and computes its bounds from the same unscaled size,
 * so set_size changes what is drawn and what is measured together.
 */
#include "platform/gfx/Quad.h"

#include "platform/gfx/Painter.h"

namespace vx {

Quad::Quad(float width, float height, std::uint32_t color)
    : m_width(width)
    , m_height(height)
    , m_color(color)
{
}

void Quad::set_size(float width, float height)
{
    m_width = width;
    m_height = height;
}

void Quad::render(Painter& painter, float parent_alpha)
{
    painter.fill_rect({ 0, 0, m_width, m_height }, {}, m_color, parent_alpha * alpha());
}

Rect Quad::bounds_through(Matrix const& to_space) const
{
    return to_space.apply(Rect { 0, 0, m_width, m_height });
}

}
