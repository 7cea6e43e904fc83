/*
 * Covers an area with copies of a texture by drawing one quad per tile, row by row from the
 * top-left. The texture is never null, which set_texture ensures and render relies on.
 */
#include "platform/gfx/TiledImage.h"

#include "platform/gfx/Painter.h"
#include "platform/gfx/Texture.h"

#include <algorithm>
#include <stdexcept>

namespace vx {

TiledImage::TiledImage(std::shared_ptr<Texture> texture, float width, float height)
    : m_width(width)
    , m_height(height)
{
    set_texture(std::move(texture));
}

void TiledImage::set_texture(std::shared_ptr<Texture> texture)
{
    // Checked before the assignment, so a failed call keeps the old texture.
    if (!texture)
        throw std::invalid_argument("TiledImage: the texture is null");
    m_texture = std::move(texture);
}

void TiledImage::set_size(float width, float height)
{
    m_width = width;
    m_height = height;
}

void TiledImage::render(Painter& painter, float parent_alpha)
{
    // One quad per tile: works for any texture size on GL ES 2, where repeat needs powers of two.
    float tile_w = m_texture->width();
    float tile_h = m_texture->height();
    // A tile size of 0 would keep the loops below from ever advancing.
    if (tile_w <= 0 || tile_h <= 0)
        return;
    float a = parent_alpha * alpha();
    for (float y = 0; y < m_height; y += tile_h) {
        float h = std::min(tile_h, m_height - y);
        for (float x = 0; x < m_width; x += tile_w) {
            // The last tile is cut in size and in texture range alike, so it is not squeezed:
            // width 100 with 40-wide tiles gives 40, 40 and 20, the last using 0 to 0.5 of the
            // texture.
            float w = std::min(tile_w, m_width - x);
            painter.draw_texture_region(*m_texture, { x, y, w, h }, { 0, 0, w / tile_w, h / tile_h }, {}, a, m_color);
        }
    }
}

Rect TiledImage::bounds_through(Matrix const& to_space) const
{
    return to_space.apply(Rect { 0, 0, m_width, m_height });
}

}
