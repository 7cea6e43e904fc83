#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Signal.h"

#include <memory>
#include <vector>

namespace vx {

class Quad;
class SimpleScrollBar;

enum class ScrollDirection { Vertical, Horizontal };

// A clipped view of a content that scrolls along one axis: a touch that moves more than
// DRAG_THRESHOLD along it drags the content, and on release the content coasts on and slows
// down. While it is dragged or coasts, a cover over the view takes new touches (a touch then
// stops the coasting) and makes the touch that dragged end on the cover, so nothing inside
// takes the drag for a tap. Frame time drives the coasting, so tests run it with advance_frame.
class ScrollContainer : public Control {
public:
    static constexpr float DRAG_THRESHOLD = 8;
    // Below this speed (units per second) coasting ends.
    static constexpr float MIN_VELOCITY = 20;
    // What is left of the speed after a millisecond of coasting.
    static constexpr float DECELERATION = 0.998f;
    // How far one notch of the mouse wheel scrolls, as a share of the view's length.
    static constexpr float WHEEL_STEP = 0.2f;

    explicit ScrollContainer(ScrollDirection direction = ScrollDirection::Vertical);

    ScrollDirection direction() const { return m_direction; }
    // Put what scrolls here; call invalidate() when its size changes.
    Container& content() { return *m_content; }

    float scroll_position() const { return m_position; }
    // Clamped to 0..max_scroll_position().
    void set_scroll_position(float position);
    float max_scroll_position();
    // At once, without animation, and stops any coasting.
    void scroll_to_start();
    // Ends coasting at once where the content is, or at the nearest stop when it snaps.
    void stop_scrolling();
    // When the content comes to rest after a drag or coasting, it moves to the nearest multiple
    // of `interval` (or to the end), so a strip of equal items never rests on a cut item at its
    // start. 0, the default, lets it rest anywhere.
    void set_snap_interval(float interval) { m_snap = interval; }
    // At once, the least move that brings `from` to `to` along the axis into view.
    void show_range(float from, float to);
    bool dragging() const { return m_dragging; }
    bool coasting() const { return m_velocity != 0; }

    // The bar stands at the right edge of the view. Null removes it.
    void set_scroll_bar(std::shared_ptr<SimpleScrollBar> bar);
    std::shared_ptr<SimpleScrollBar> const& scroll_bar() const { return m_bar; }

    Signal<> scrolled;

protected:
    void update() override;
    // The content's length along the axis; by default the far edge of its children.
    virtual float content_length();
    float viewport_length();

private:
    struct Sample {
        double time;
        float at;
    };

    void on_touch(TouchEvent& event);
    // Ends coasting where the content is.
    void halt();
    void snap();
    void on_wheel(WheelEvent& event);
    void on_frame(double seconds);
    void set_blocking(bool blocking);
    void follow_frames(bool follow);
    float along(Point local) const;
    float release_velocity() const;

    ScrollDirection m_direction;
    std::shared_ptr<Container> m_content;
    std::shared_ptr<SimpleScrollBar> m_bar;
    std::shared_ptr<Quad> m_blocker;
    float m_position { 0 };
    float m_velocity { 0 };
    float m_snap { 0 };
    bool m_dragging { false };
    int m_touch { -1 };
    float m_start { 0 };
    float m_start_position { 0 };
    double m_time { 0 };
    std::vector<Sample> m_samples;
    ListenerId m_frames { 0 };
};

}
