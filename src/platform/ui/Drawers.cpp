/*
 * Slides a content aside to show the drawer beneath it. m_open holds the goal and m_openness the
 * present position; move_to() brings the second to the first, at once or by a tween on the stage's
 * juggler, and apply() derives positions and visibility from both. A transparent quad over the
 * content catches the closing tap.
 */
#include "platform/ui/Drawers.h"

#include "platform/gfx/Quad.h"
#include "platform/gfx/Stage.h"
#include "platform/gfx/Tween.h"

#include <stdexcept>

namespace vx {

Drawers::Drawers(std::shared_ptr<DisplayObject> content)
    : m_content(std::move(content))
    , m_closer(std::make_shared<Quad>(1, 1, 0x000000))
{
    if (!m_content)
        throw std::invalid_argument("Drawers: null content");
    add_child(m_content);
    m_closer->set_alpha(0);
    m_closer->set_visible(false);
    m_closer->add_touch_listener([this](TouchEvent& event) {
        if (event.touch_on(*m_closer, TouchPhase::Ended))
            close_left_drawer(m_last_seconds);
    });
    add_child(m_closer);
}

Drawers::~Drawers()
{
    if (Stage* on = stage())
        on->juggler().remove_tweens_of(this);
}

void Drawers::set_left_drawer(std::shared_ptr<DisplayObject> drawer, float width)
{
    if (m_drawer)
        remove_child(*m_drawer);
    m_drawer = std::move(drawer);
    m_width = width;
    if (m_drawer)
        add_child_at(m_drawer, 0);
    apply();
}

void Drawers::open_left_drawer(double seconds)
{
    if (!m_drawer)
        return;
    m_open = true;
    move_to(1, seconds);
}

void Drawers::close_left_drawer(double seconds)
{
    m_open = false;
    move_to(0, seconds);
}

void Drawers::toggle_left_drawer(double seconds)
{
    if (m_open)
        close_left_drawer(seconds);
    else
        open_left_drawer(seconds);
}

void Drawers::move_to(float openness, double seconds)
{
    m_last_seconds = seconds;
    Stage* on = stage();
    // An older tween would keep writing m_openness against the new move.
    if (on)
        on->juggler().remove_tweens_of(this);
    if (!on || seconds <= 0) {
        m_openness = openness;
        apply();
        return;
    }
    // The tween starts from the present value, so reversing halfway runs on from 0.5 without a
    // jump.
    on->juggler()
        .tween(this, seconds, Transitions::ease_out)
        .animate([this] { return m_openness; },
            [this](float value) {
                m_openness = value;
                apply();
            },
            openness);
}

// With width 200 and openness 0.25 the content sits at 50. On closing, the quad goes as soon as
// m_open is false, while the drawer stays visible until openness reaches 0.
void Drawers::apply()
{
    m_content->set_x(m_width * m_openness);
    if (m_drawer)
        m_drawer->set_visible(m_openness > 0);
    m_closer->set_visible(m_open);
    m_closer->set_x(m_content->x());
}

void Drawers::update()
{
    m_closer->set_size(control_width(), control_height());
    apply();
}

}
