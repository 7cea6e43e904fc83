/*
 * Moves a content container under a clipped view in answer to touches, the wheel and direct calls.
 * Moves made by input go through set_scroll_position(), which clamps, asks for an update and sends
 * `scrolled`; update() then shifts the content and feeds the bar. A touch goes from pressed to
 * dragging to coasting, and on_frame() supplies both the clock that times the drag samples and the
 * steps of the coasting. halt() ends motion where it is, while stop_scrolling() also snaps, so the
 * choice between them matters wherever motion is cut short.
 */
#include "platform/ui/ScrollContainer.h"

#include "platform/gfx/Quad.h"
#include "platform/ui/SimpleScrollBar.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// Only the last moments of a drag decide how fast the content coasts.
constexpr double VELOCITY_WINDOW = 0.1;

}

ScrollContainer::ScrollContainer(ScrollDirection direction)
    : m_direction(direction)
    , m_content(std::make_shared<Container>())
    , m_blocker(std::make_shared<Quad>(1, 1, 0x000000))
{
    // The blocker is added after the content so that it lies above it; alpha 0 keeps it unseen and
    // its visibility alone switches it on and off.
    add_child(m_content);
    m_blocker->set_alpha(0);
    m_blocker->set_visible(false);
    set_covers_size(true);
    add_child(m_blocker);
    add_touch_listener([this](TouchEvent& event) { on_touch(event); });
    add_wheel_listener([this](WheelEvent& event) { on_wheel(event); });
}

void ScrollContainer::set_scroll_position(float position)
{
    position = std::clamp(position, 0.0f, max_scroll_position());
    // Returns before the signal, so `scrolled` tells of real moves only.
    if (position == m_position)
        return;
    m_position = position;
    invalidate();
    scrolled.emit();
}

// Content of 500 in a view of 200 gives 300; content shorter than the view gives 0, which also
// keeps on_touch() from starting a drag.
float ScrollContainer::max_scroll_position()
{
    return std::max(0.0f, content_length() - viewport_length());
}

void ScrollContainer::scroll_to_start()
{
    stop_scrolling();
    set_scroll_position(0);
}

void ScrollContainer::stop_scrolling()
{
    halt();
    snap();
}

void ScrollContainer::halt()
{
    m_velocity = 0;
    if (!m_dragging)
        set_blocking(false);
    // A finger that is still down needs m_time to run on, since the drag samples take their times
    // from it.
    follow_frames(m_touch >= 0);
}

void ScrollContainer::snap()
{
    if (m_snap <= 0 || m_dragging)
        return;
    float end = max_scroll_position();
    float stop = std::round(m_position / m_snap) * m_snap;
    // The end need not be a multiple, so it competes as a stop of its own: with an interval of
    // 100, position 140 goes to 100, but to an end of 170, which is 30 away instead of 40.
    if (end - m_position < std::abs(stop - m_position))
        stop = end;
    set_scroll_position(stop);
}

void ScrollContainer::show_range(float from, float to)
{
    // A snap at this point would shift the position that the range is measured against, hence
    // halt() and not stop_scrolling().
    halt();
    float view = viewport_length();
    if (from < m_position)
        set_scroll_position(from);
    else if (to > m_position + view)
        // On a stop, so that coming to rest later does not move the range out of view again.
        set_scroll_position(m_snap > 0 ? std::ceil((to - view) / m_snap) * m_snap : to - view);
}

void ScrollContainer::set_scroll_bar(std::shared_ptr<SimpleScrollBar> bar)
{
    if (m_bar)
        remove_child(*m_bar);
    m_bar = std::move(bar);
    // At the blocker's index the bar lands above the content and below the blocker.
    if (m_bar)
        add_child_at(m_bar, child_index(*m_blocker));
    invalidate();
}

float ScrollContainer::viewport_length()
{
    return m_direction == ScrollDirection::Vertical ? control_height() : control_width();
}

float ScrollContainer::content_length()
{
    float far = 0;
    bool vertical = m_direction == ScrollDirection::Vertical;
    for (auto const& child : m_content->children()) {
        if (auto* control = dynamic_cast<Control*>(child.get()))
            far = std::max(
                far, vertical ? control->y() + control->control_height() : control->x() + control->control_width());
        else
            far = std::max(far, static_cast<float>(vertical ? child->bounds().bottom() : child->bounds().right()));
    }
    return far;
}

// The clamp writes m_position directly, so a correction made here sends no `scrolled`.
void ScrollContainer::update()
{
    float width = control_width();
    float height = control_height();
    set_clip_rect(Rect { 0, 0, width, height });
    // The content may have shrunk since the position was set.
    m_position = std::clamp(m_position, 0.0f, max_scroll_position());
    if (m_direction == ScrollDirection::Vertical)
        m_content->set_position(0, -m_position);
    else
        m_content->set_position(-m_position, 0);
    m_blocker->set_size(width, height);
    if (m_bar) {
        float bar_width = m_bar->control_width();
        m_bar->set_position(width - bar_width, 0);
        m_bar->set_size(bar_width, height);
        m_bar->set_range(content_length(), viewport_length(), m_position);
    }
}

float ScrollContainer::along(Point local) const
{
    return m_direction == ScrollDirection::Vertical ? local.y : local.x;
}

void ScrollContainer::set_blocking(bool blocking)
{
    m_blocker->set_visible(blocking);
}

void ScrollContainer::follow_frames(bool follow)
{
    // Coasting keeps the listener whatever the caller asks, so on_touch() can pass false at the
    // release without cutting the motion off.
    follow = follow || m_velocity != 0;
    if (follow && m_frames == 0)
        m_frames = add_enter_frame_listener([this](EnterFrameEvent const& event) { on_frame(event.passed_time); });
    else if (!follow && m_frames != 0) {
        remove_listener(m_frames);
        m_frames = 0;
    }
}

float ScrollContainer::release_velocity() const
{
    if (m_samples.empty())
        return 0;
    // Measures from the oldest sample inside the window to the last one. With samples at 0.00,
    // 0.10 and 0.15 s at 300, 280 and 260, the first is too old and the result is 20 / 0.05 = 400
    // forwards. A finger that rested longer than the window leaves only the last sample, which
    // gives 0.
    Sample const& last = m_samples.back();
    for (auto const& sample : m_samples) {
        if (last.time - sample.time > VELOCITY_WINDOW)
            continue;
        double elapsed = last.time - sample.time;
        // The content moves against the finger's coordinate change.
        return elapsed > 0 ? -static_cast<float>((last.at - sample.at) / elapsed) : 0.0f;
    }
    return 0;
}

void ScrollContainer::on_touch(TouchEvent& event)
{
    if (!enabled()) {
        // Dropped before the stop, because halt() leaves the blocker up and snap() does nothing
        // while m_dragging is set.
        m_touch = -1;
        m_dragging = false;
        stop_scrolling();
        return;
    }
    if (m_touch < 0) {
        auto began = event.touch_on(*this, TouchPhase::Began);
        if (!began)
            return;
        // A touch during coasting only stops it; it is not a tap on what lies below.
        halt();
        m_touch = began->id;
        m_start = along(began->location_in(*this));
        m_start_position = m_position;
        m_samples.clear();
        follow_frames(true);
        return;
    }
    auto touch = event.touch_with_id(m_touch);
    if (!touch)
        return;
    float at = along(touch->location_in(*this));
    if (touch->phase == TouchPhase::Moved) {
        if (!m_dragging && std::abs(at - m_start) >= DRAG_THRESHOLD && max_scroll_position() > 0) {
            m_dragging = true;
            set_blocking(true);
            // Measuring restarts where the threshold was passed, so the content does not jump: a
            // touch that goes from 100 to 91 starts the drag, and going on to 81 scrolls by 10.
            m_start = at;
            m_start_position = m_position;
        }
        if (m_dragging) {
            set_scroll_position(m_start_position - (at - m_start));
            m_samples.push_back({ m_time, at });
            if (m_samples.size() > 16)
                m_samples.erase(m_samples.begin());
        }
    } else if (touch->phase == TouchPhase::Ended) {
        m_touch = -1;
        if (m_dragging) {
            m_dragging = false;
            m_samples.push_back({ m_time, at });
            m_velocity = release_velocity();
            if (std::abs(m_velocity) < MIN_VELOCITY)
                m_velocity = 0;
            // With speed left, the blocker stays up until on_frame() ends the coasting.
            if (m_velocity == 0) {
                set_blocking(false);
                snap();
            }
        }
        follow_frames(false);
    }
}

void ScrollContainer::on_wheel(WheelEvent& event)
{
    if (!enabled() || m_dragging)
        return;
    // A strip that runs across takes a plain wheel too, as desktop strips do.
    float notches = m_direction == ScrollDirection::Horizontal && event.dx != 0 ? -event.dx : event.dy;
    if (notches == 0)
        return;
    stop_scrolling();
    // Read after the stop, so that a snap made there does not count as a move by the wheel.
    float before = m_position;
    // Turning away from the user goes back towards the start.
    set_scroll_position(m_position - notches * WHEEL_STEP * viewport_length());
    // At its end the turn goes on to a list around this one.
    event.taken = m_position != before;
}

void ScrollContainer::on_frame(double seconds)
{
    m_time += seconds;
    if (m_velocity != 0) {
        float before = m_position;
        set_scroll_position(m_position + m_velocity * static_cast<float>(seconds));
        // Raising to the elapsed milliseconds makes the slowing independent of the frame rate: one
        // frame of 0.02 s leaves about 0.96 of the speed, as two of 0.01 s do.
        m_velocity *= static_cast<float>(std::pow(DECELERATION, seconds * 1000));
        // No movement in a frame that took time means the clamp holds the content at an end. A
        // frame of zero seconds moves nothing either and must not end the coasting.
        bool stuck = m_position == before && seconds > 0;
        if (stuck || std::abs(m_velocity) < MIN_VELOCITY)
            stop_scrolling();
    }
    validate();
}

}
