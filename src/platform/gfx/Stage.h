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

// The root of the display tree, as large as the window: one stage unit per screen pixel, origin
// at the top-left, y downward. It runs frames (enter-frame, juggler, drawing), turns mouse and
// finger input into touch events, and can draw one object into the back buffer outside a frame.
class Stage : public Container {
public:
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
    // previous frame by the loop's clock, render, present.
    void start(MainLoop& loop, double frames_per_second = 60);
    void stop();
    bool running() const { return m_timer.has_value(); }
    // While paused no frame runs and nothing is drawn; the first frame after resume() is given
    // the whole time since the frame before the pause.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool paused() const { return m_paused; }
    // Called when the window is closed; the default quits the loop given to start().
    void set_quit_handler(std::function<void()> handler) { m_quit_handler = std::move(handler); }

    // One frame's logic: the juggler, then enter-frame to every object on the stage.
    void advance_frame(double seconds);
    using Container::render;
    // Draws the tree into the back buffer (cleared to the stage colour).
    void render();
    // What the frame timer does, by the clock given.
    void run_frame();

    // Touch input as SDL delivers it, or as tests inject it at stage points.
    void inject_touch(int id, TouchPhase phase, Point global);
    // Reads and handles the waiting SDL events (input, window close, device reset).
    void process_events();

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

    GraphicsContext* m_context;
    std::uint32_t m_color { 0x000000 };
    Juggler m_juggler;
    Activation m_activation;
    bool m_paused { false };
    MainLoop* m_loop { nullptr };
    std::optional<TimerId> m_timer;
    std::optional<Duration> m_last_frame;
    std::function<void()> m_quit_handler;
    std::map<int, TouchState> m_touches;
    std::map<long long, int> m_fingers;
};

}
