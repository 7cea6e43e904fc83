/*
 * Draws one texture as a display object and reports its size as the bounds.
 */
#include "platform/gfx/Image.h"

#include "platform/gfx/Painter.h"
#include "platform/gfx/Texture.h"

#include <stdexcept>

namespace vx {

Image::Image(std::shared_ptr<Texture> texture)
{
    set_texture(std::move(texture));
}

void Image::set_texture(std::shared_ptr<Texture> texture)
{
    // Checked before the assignment, so a refused call keeps the old texture and the other methods
    // can use m_texture unchecked.
    if (!texture)
        throw std::invalid_argument("Image: the texture is null");
    m_texture = std::move(texture);
}

void Image::render(Painter& painter, float parent_alpha)
{
    painter.draw_texture(*m_texture, {}, parent_alpha * alpha(), m_color);
}

Rect Image::bounds_through(Matrix const& to_space) const
{
    return to_space.apply(Rect { 0, 0, m_texture->width(), m_texture->height() });
}

}
