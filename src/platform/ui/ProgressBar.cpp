/*
 * Draws a value from 0 to 1 as a fill picture over a track picture. The setters invalidate, and
 * update() then sizes the track to the whole control and the fill to its share of the width. The
 * natural size is that of the track texture.
 */
#include "platform/ui/ProgressBar.h"

#include "platform/gfx/Texture.h"
#include "platform/ui/SlicedImage.h"

#include <algorithm>

namespace vx {

ProgressBar::ProgressBar(std::shared_ptr<Texture> track, std::shared_ptr<Texture> fill)
    : m_track(std::make_shared<SlicedImage>(std::move(track)))
    , m_fill(std::make_shared<SlicedImage>(std::move(fill)))
{
    add_child(m_track);
    add_child(m_fill);
}

void ProgressBar::set_value(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == m_value)
        return;
    m_value = value;
    invalidate();
}

void ProgressBar::set_slices(std::optional<Rect> track_middle, std::optional<Rect> fill_middle)
{
    m_track->set_slices(track_middle);
    m_fill->set_slices(fill_middle);
    invalidate();
}

void ProgressBar::update()
{
    float width = control_width();
    float height = control_height();
    m_track->set_size(width, height);
    m_fill->set_visible(m_value > 0);
    // A width of 200 at value 0.25 gives 50; the lower bound keeps the hidden fill from reaching
    // zero width.
    m_fill->set_size(std::max(width * m_value, 0.001f), height);
}

float ProgressBar::natural_width()
{
    return m_track->texture()->width();
}

float ProgressBar::natural_height()
{
    return m_track->texture()->height();
}

}
