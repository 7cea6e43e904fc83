#include "platform/ui/Control.h"

#include "platform/gfx/Stage.h"

namespace vx {

Control::Control()
{
    invalidate();
}

Control::~Control() = default;

void Control::set_enabled(bool value)
{
    if (value == m_enabled)
        return;
    m_enabled = value;
    enabled_changed();
    invalidate();
}

void Control::set_size(float width, float height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    invalidate();
}

DisplayObject* Control::hit_test(Point local)
{
    DisplayObject* hit = Container::hit_test(local);
    if (hit || !m_covers_size || !visible() || !touchable())
        return hit;
    return Rect { 0, 0, control_width(), control_height() }.contains(local) ? this : nullptr;
}

void Control::invalidate()
{
    m_invalid = true;
    // Only a marked control listens to frames, so idle controls cost nothing per frame.
    if (m_frame_listener == 0)
        m_frame_listener = add_enter_frame_listener([this](EnterFrameEvent const&) { validate(); });
    // Marked in the middle of a frame (coasting, a cell redrawn), it is updated in the next.
    if (Stage* on = stage())
        on->request_frame();
}

void Control::validate()
{
    if (m_frame_listener != 0) {
        remove_listener(m_frame_listener);
        m_frame_listener = 0;
    }
    if (!m_initialized) {
        m_initialized = true;
        initialize();
    }
    if (!m_invalid)
        return;
    // Cleared first: what update() marks again waits for the next frame.
    m_invalid = false;
    update();
}

}
