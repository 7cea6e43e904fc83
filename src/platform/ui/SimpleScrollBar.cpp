/*
 * Shows which part of a content is in view as a thumb picture in a vertical track. set_range()
 * receives the content length, viewport length and position; thumb_rect() turns them into a
 * rectangle, which update() applies to the thumb. The bar takes no touches and only displays.
 */
#include "platform/ui/SimpleScrollBar.h"

#include "platform/gfx/Texture.h"
#include "platform/ui/SlicedImage.h"

#include <algorithm>

namespace vx {

SimpleScrollBar::SimpleScrollBar(std::shared_ptr<Texture> thumb)
    : m_thumb(std::make_shared<SlicedImage>(std::move(thumb)))
{
    add_child(m_thumb);
    set_touchable(false);
}

void SimpleScrollBar::set_thumb_slices(std::optional<Rect> middle)
{
    m_thumb->set_slices(middle);
    invalidate();
}

void SimpleScrollBar::set_thumb_width(float width)
{
    m_thumb_width = width;
    invalidate();
}

void SimpleScrollBar::set_padding(float padding)
{
    m_padding = padding;
    invalidate();
}

void SimpleScrollBar::set_range(float content, float viewport, float position)
{
    if (content == m_content && viewport == m_viewport && position == m_position)
        return;
    m_content = content;
    m_viewport = viewport;
    m_position = position;
    invalidate();
}

// Taking the smaller of width and track as the minimum length keeps it from exceeding the maximum,
// which std::clamp requires.
Rect SimpleScrollBar::thumb_rect()
{
    float track = std::max(0.0f, control_height() - 2 * m_padding);
    float width = m_thumb_width > 0 ? m_thumb_width : m_thumb->texture()->width();
    // Content that fits fills the track, and returning here keeps the divisions below away from
    // zero.
    if (m_content <= m_viewport || m_content <= 0)
        return { m_padding, m_padding, width, track };
    // The thumb never gets shorter than it is wide, so it stays visible on long contents.
    float length = std::clamp(track * m_viewport / m_content, std::min(width, track), track);
    // With a track of 200, content 1000, viewport 250 and position 375, the length is 50, the
    // travel 150 and the ratio 0.5, so the thumb starts 75 below the padding.
    float travel = track - length;
    float ratio = std::clamp(m_position / (m_content - m_viewport), 0.0f, 1.0f);
    return { m_padding, m_padding + travel * ratio, width, length };
}

void SimpleScrollBar::update()
{
    Rect thumb = thumb_rect();
    m_thumb->set_visible(m_content > m_viewport);
    m_thumb->set_position(thumb.x, thumb.y);
    m_thumb->set_size(thumb.width, thumb.height);
}

float SimpleScrollBar::natural_width()
{
    return (m_thumb_width > 0 ? m_thumb_width : m_thumb->texture()->width()) + 2 * m_padding;
}

}
