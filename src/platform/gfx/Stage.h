#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/core/MainLoop.h"
#include "platform/gfx/Activation.h"
#include "platform/gfx/Container.h"
#include "platform/gfx/Juggler.h"
#include "platform/gfx/Painter.h"
#include "platform/gfx/Touch.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace vx {

class GraphicsContext;
class SdlEventWaiter;

// The root of the display tree, as large as the window: one stage unit per screen pixel, origin
// at the top-left, y downward. It runs frames (enter-frame, juggler, drawing), turns mouse and
// finger input into touch events, and can draw one object into the back buffer outside a frame.
//
// A frame runs only when something may have changed: work ran on the loop, input came, the
// juggler has something due, or an object asked for one (request_frame). It then draws only the
// part of the picture that differs from the last frame, into the back buffer that keeps it.
class Stage : public Container {
public:
    enum class Redraw {
        // Frames when something may have changed, drawing only what did.
        CHANGES,
        // A frame at every tick of the rate, drawn whole: the old way, kept to measure against.
        EVERY_FRAME,
    };

    struct FrameStats {
        // Frames whose picture changed and was drawn (and shown).
        std::uint64_t drawn { 0 };
        // Frames that ran and found nothing to draw.
        std::uint64_t skipped { 0 };
        // Frames that ran more than one interval after they were due.
        std::uint64_t late { 0 };
        // Pixels drawn again, over all drawn frames.
        std::uint64_t pixels { 0 };
        // Pixels handed to the window, over all shown frames: none headless.
        std::uint64_t presented { 0 };
    };

    explicit Stage(GraphicsContext& context);
    ~Stage() override;

    GraphicsContext& context() const { return *m_context; }
    float stage_width() const;
    float stage_height() const;
    // The clear colour of each frame, 0xRRGGBB.
    std::uint32_t color() const { return m_color; }
    void set_color(std::uint32_t rgb) { m_color = rgb; }
    Juggler& juggler() { return m_juggler; }
    // Going to the background and back, as the window and the system report it.
    Activation& activation() { return m_activation; }

    // Runs a frame on the loop at the given rate: input, advance_frame with the time since the
    // previous frame by the loop's clock, render, and present of what was drawn.
    void start(MainLoop& loop, double frames_per_second = 60);
    void stop();
    bool running() const { return m_loop != nullptr; }
    // While paused no frame runs and nothing is drawn; the first frame after resume() is given
    // the whole time since the frame before the pause.
    void pause() { m_paused = true; }
    void resume();
    Redraw redraw() const { return m_redraw; }
    // A running stage starts again in the new way.
    void set_redraw(Redraw redraw);
    FrameStats const& frame_stats() const { return m_stats; }

    // A frame as soon as the rate allows: for changes that no loop work, input or juggler shows
    // (a control marked for update, a picture drawn anew). Does nothing before start().
    void request_frame() { request_frame_in(0); }
    // A frame after this many seconds (or when the rate next allows), unless one comes sooner.
    void request_frame_in(double seconds);
    bool paused() const { return m_paused; }
    // Called when the window is closed; the default quits the loop given to start().
    void set_quit_handler(std::function<void()> handler) { m_quit_handler = std::move(handler); }

    // One frame's logic: the juggler, then enter-frame to every object on the stage.
    void advance_frame(double seconds);
    using Container::render;
    // Brings the back buffer up to the tree (areas cleared to the stage colour first): only the
    // parts that changed since the last render, or all of it when the kept picture is not to be
    // trusted. Returns whether anything was drawn.
    bool render();
    // Shows in the window what the renders since the last present drew.
    void present();
    // What the frame timer does, by the clock given.
    void run_frame();

    // Touch input as SDL delivers it, or as tests inject it at stage points.
    void inject_touch(int id, TouchPhase phase, Point global);
    // A wheel turn at a stage point, as SDL delivers it or as tests and the automation inject it.
    void inject_wheel(Point global, float dx, float dy);
    // Reads and handles the waiting SDL events (input, window close, device reset); returns how
    // many there were.
    int process_events();

    // The object a point of the stage hits: the deepest visible, touchable one, else the stage.
    DisplayObject* hit_test(Point local) override;

    // Outside the frame: clears the back buffer to `clear_rgba` (0xRRGGBBAA) and draws `object`
    // with `transform` (to stage space) and alpha, ignoring its parents; the pixels are then read
    // with read_back_buffer().
    void draw_to_back_buffer(
        DisplayObject& object, Matrix const& transform, float alpha = 1, std::uint32_t clear_rgba = 0x00000000);
    Bitmap read_back_buffer(int x, int y, int width, int height) const;

private:
    struct TouchState {
        Touch touch;
        // Set for targets held by shared_ptr, so a target that went away gets no events.
        std::weak_ptr<DisplayObject> alive;
    };

    Painter::Target back_buffer_target() const;
    void dispatch_touches();
    DisplayObject* live_target(TouchState const& state) const;
    // Whether the back buffer still holds the last frame as it was drawn.
    bool kept_frame_valid() const;
    void request_frame_at(Duration when);
    void before_sleep();
    void schedule_after_frame();
    // Moves the juggler on to the present before something new joins it.
    void catch_up_juggler();
    void advance_frame(double seconds, double juggler_seconds);

    GraphicsContext* m_context;
    std::uint32_t m_color { 0x000000 };
    Juggler m_juggler;
    Activation m_activation;
    bool m_paused { false };
    Redraw m_redraw { Redraw::CHANGES };
    FrameStats m_stats;
    MainLoop* m_loop { nullptr };
    Duration m_interval { 0 };
    std::optional<TimerId> m_timer;
    // When the armed frame is due, and when the last one was: frames keep to the grid of the
    // rate from there, so a late one does not push every later one back.
    std::optional<Duration> m_frame_due;
    std::optional<Duration> m_last_due;
    std::optional<Duration> m_last_frame;
    // The time the juggler has been advanced to; it can run ahead of the last frame.
    std::optional<Duration> m_juggler_time;
    bool m_advancing { false };
    // Loop work counted at the end of the last frame: more since means a frame may be needed.
    std::uint64_t m_seen_callbacks { 0 };
    std::unique_ptr<SdlEventWaiter> m_waiter;
    // What the last render drew, and what it drew it on.
    std::vector<Painter::DrawnQuad> m_last_quads;
    std::optional<int> m_drawn_generation;
    std::uint32_t m_drawn_color { 0 };
    bool m_kept_frame_spoiled { true };
    // What renders drew that the window does not show yet.
    std::vector<Rect> m_unshown;
    std::function<void()> m_quit_handler;
    std::map<int, TouchState> m_touches;
    std::map<long long, int> m_fingers;
};

}
