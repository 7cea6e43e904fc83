/*
 * Draws a texture at a chosen size as a grid of up to nine cells. Each render reads the sizes and
 * slices afresh, has split() divide the columns and rows independently, then pairs every row with
 * every column into a target area and a matching texture region.
 */
#include "platform/ui/SlicedImage.h"

#include "platform/gfx/Painter.h"
#include "platform/gfx/Texture.h"

#include <algorithm>
#include <stdexcept>

namespace vx {

namespace {

// The three spans of one axis: source start and length, and target start and length.
struct Span {
    float from;
    float length;
    float to;
    float size;
};

// Cuts one axis into head, middle and tail. The ends keep their texture length and the middle
// takes what is left of the target: a texture of 30 with its middle at 10, 10 long, drawn at 100
// gives target lengths 10, 80 and 10.
void split(float texture, float middle_start, float middle_length, float target, Span (&out)[3])
{
    float head = std::clamp(middle_start, 0.0f, texture);
    float tail = std::clamp(texture - middle_start - middle_length, 0.0f, texture - head);
    float middle = texture - head - tail;
    float fixed = head + tail;
    // Ends longer than the target shrink together and leave the middle nothing: two ends of 10 in
    // a target of 10 give a factor of 0.5, so 5 each.
    float shrink = fixed > target && fixed > 0 ? target / fixed : 1.0f;
    float stretched = std::max(0.0f, target - fixed * shrink);
    out[0] = { 0, head, 0, head * shrink };
    out[1] = { head, middle, head * shrink, stretched };
    out[2] = { head + middle, tail, head * shrink + stretched, tail * shrink };
}

}

SlicedImage::SlicedImage(std::shared_ptr<Texture> texture)
{
    set_texture(std::move(texture));
}

void SlicedImage::set_texture(std::shared_ptr<Texture> texture)
{
    if (!texture)
        throw std::invalid_argument("SlicedImage: null texture");
    m_texture = std::move(texture);
}

void SlicedImage::set_size(float width, float height)
{
    m_width = width;
    m_height = height;
}

float SlicedImage::area_width() const
{
    return m_width > 0 ? m_width : m_texture->width();
}

float SlicedImage::area_height() const
{
    return m_height > 0 ? m_height : m_texture->height();
}

void SlicedImage::render(Painter& painter, float parent_alpha)
{
    float alpha = parent_alpha * this->alpha();
    float tw = m_texture->width();
    float th = m_texture->height();
    if (tw <= 0 || th <= 0)
        return;
    // Without slices the middle is the whole texture, so heads and tails are empty and one
    // stretched cell is drawn.
    Rect middle = m_slices.value_or(Rect { 0, 0, tw, th });
    Span columns[3];
    Span rows[3];
    split(tw, middle.x, middle.width, area_width(), columns);
    split(th, middle.y, middle.height, area_height(), rows);
    for (auto const& row : rows)
        for (auto const& column : columns) {
            if (row.size <= 0 || column.size <= 0 || row.length <= 0 || column.length <= 0)
                continue;
            Rect area { column.to, row.to, column.size, row.size };
            Rect uv { column.from / tw, row.from / th, column.length / tw, row.length / th };
            painter.draw_texture_region(*m_texture, area, uv, Matrix {}, alpha, m_color);
        }
}

Rect SlicedImage::bounds_through(Matrix const& to_space) const
{
    return to_space.apply(Rect { 0, 0, area_width(), area_height() });
}

}
