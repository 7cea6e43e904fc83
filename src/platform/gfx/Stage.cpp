/*
 * Turns time and SDL input into frames of a display tree. A frame polls events, advances the
 * juggler and then the enter-frame listeners, records the tree's quads, replays the areas that
 * differ from the last record and presents them. With EVERY_FRAME a repeating timer drives this
 * and the whole target is redrawn; with CHANGES, requests from input, loop callbacks and the
 * juggler share a single one-shot timer. Touches are kept by id from start to end, and their
 * events climb from the object hit up through its parents.
 */
#include "platform/gfx/Stage.h"

#include "platform/core/ScopeGuard.h"
#include "platform/gfx/FrameDamage.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Painter.h"
#include "platform/gfx/SdlEventWaiter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace vx {

Stage::Stage(GraphicsContext& context)
    : m_context(&context)
{
    set_name("stage");
    m_juggler.set_before_add([this] { catch_up_juggler(); });
}

Stage::~Stage()
{
    // The loop's timer and sleep hook capture `this`, so they have to go before the stage does.
    stop();
}

float Stage::stage_width() const
{
    return static_cast<float>(m_context->width());
}

float Stage::stage_height() const
{
    return static_cast<float>(m_context->height());
}

namespace {

Duration from_seconds(double seconds)
{
    // Rounded up: a frame a microsecond early would find its delayed call not yet due.
    return std::chrono::ceil<Duration>(std::chrono::duration<double>(seconds));
}

}

void Stage::start(MainLoop& loop, double frames_per_second)
{
    // A second start() would otherwise leave the first one's timer running beside the new one.
    stop();
    m_loop = &loop;
    m_last_frame = loop.clock().now();
    // With m_last_due set to now, the first frame under Redraw::CHANGES comes due one interval
    // after the start, not at once.
    m_juggler_time = m_last_due = m_last_frame;
    m_interval = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(1.0 / frames_per_second));
    if (m_redraw == Redraw::EVERY_FRAME) {
        m_timer = loop.call_every(m_interval, [this] { run_frame(); });
        return;
    }
    // Callbacks that ran before the start are marked as seen, so that they do not count as a
    // reason for a frame.
    m_seen_callbacks = loop.callbacks_run();
    loop.set_before_sleep([this] { before_sleep(); });
    if (!m_context->headless()) {
        m_waiter = std::make_unique<SdlEventWaiter>([this] {
            if (process_events() > 0)
                request_frame();
        });
        if (m_waiter->usable())
            loop.set_waiter(m_waiter.get());
    }
    request_frame();
}

void Stage::stop()
{
    // The loop may be gone already when the stage outlives it.
    bool loop_alive = m_loop && MainLoop::exists() && &MainLoop::current() == m_loop;
    if (loop_alive) {
        if (m_timer)
            m_loop->cancel(*m_timer);
        // The loop holds a bare pointer to the waiter, so it is taken from the loop before
        // m_waiter is destroyed below.
        if (m_redraw == Redraw::CHANGES) {
            m_loop->set_before_sleep(nullptr);
            m_loop->set_waiter(nullptr);
        }
    }
    m_waiter.reset();
    m_timer.reset();
    m_frame_due.reset();
    m_loop = nullptr;
}

void Stage::set_redraw(Redraw redraw)
{
    if (redraw == m_redraw)
        return;
    // stop() clears m_loop, hence the copy. It must also run while m_redraw still has the old
    // value, which tells it which hooks to undo. The rate is then worked back from the interval:
    // 0.02 s gives 50 frames per second.
    MainLoop* loop = m_loop;
    stop();
    m_redraw = redraw;
    if (loop)
        start(*loop, 1.0 / std::chrono::duration<double>(m_interval).count());
}

void Stage::resume()
{
    m_paused = false;
    request_frame();
}

void Stage::request_frame_in(double seconds)
{
    if (!m_loop || m_redraw == Redraw::EVERY_FRAME)
        return;
    request_frame_at(m_loop->clock().now() + from_seconds(std::max(0.0, seconds)));
}

void Stage::request_frame_at(Duration when)
{
    // Resuming asks for the next one.
    if (m_paused)
        return;
    // Frames keep at least one interval between their due times. With an interval of 20 ms and the
    // last frame due at 100, a request for 105 moves to 120. Counting from the due time and not
    // from the actual run keeps a slightly late frame from delaying the next.
    if (m_last_due)
        when = std::max(when, *m_last_due + m_interval);
    // The earlier of two requests wins. With a frame pending for 120, a request for 150 is
    // dropped; with one pending for 150, a request for 120 replaces it. The juggler's later needs
    // are not lost by this, as schedule_after_frame() asks for them again.
    if (m_frame_due && *m_frame_due <= when)
        return;
    if (m_timer)
        m_loop->cancel(*m_timer);
    m_frame_due = when;
    m_timer = m_loop->call_after(when - m_loop->clock().now(), [this] { run_frame(); });
}

void Stage::before_sleep()
{
    // A callback that ran since the last look may have changed the tree, so it earns a frame. When
    // none ran, nothing is asked for and the loop can sleep on.
    if (m_loop->callbacks_run() == m_seen_callbacks)
        return;
    m_seen_callbacks = m_loop->callbacks_run();
    request_frame();
}

void Stage::schedule_after_frame()
{
    // Callbacks counted up to here are covered by the frame just drawn; unmarked, they would make
    // before_sleep() ask for another.
    m_seen_callbacks = m_loop->callbacks_run();
    if (auto next = m_juggler.seconds_to_next_change())
        request_frame_in(*next);
}

void Stage::run_frame()
{
    MainLoop& loop = m_loop ? *m_loop : MainLoop::current();
    Duration now = loop.clock().now();
    std::optional<Duration> due = m_frame_due;
    // The repeating timer sets no m_frame_due, so the due time is derived from the frame before.
    if (m_redraw == Redraw::EVERY_FRAME && m_last_frame)
        due = *m_last_frame + m_interval;
    // Late means more than a whole interval past the due time: due at 120 with an interval of 20,
    // a frame at 135 is not counted and one at 145 is.
    if (due && now - *due > m_interval)
        ++m_stats.late;
    if (m_redraw == Redraw::CHANGES) {
        // Cleared before events and listeners run, so that a request made during this frame sets a
        // new timer instead of being dropped in favour of the one that has just fired.
        m_last_due = due.value_or(now);
        m_timer.reset();
        m_frame_due.reset();
    }
    // Polled before the pause is checked, so that a paused stage still handles quit, context and
    // window events.
    process_events();
    if (m_paused)
        return;
    auto since = [now](std::optional<Duration> then) {
        return then ? std::chrono::duration<double>(now - *then).count() : 0.0;
    };
    double seconds = since(m_last_frame);
    // The juggler may be ahead of the last frame, since catch_up_juggler() moves it between
    // frames. With the last frame at 1.0 s, a catch-up at 1.3 and this frame at 1.5, listeners are
    // told 0.5 s and the juggler gets the remaining 0.2.
    double juggler_seconds = since(m_juggler_time);
    m_last_frame = m_juggler_time = now;
    advance_frame(seconds, juggler_seconds);
    render();
    present();
    // A handler or listener may have called stop() during the frame, which leaves no loop to
    // schedule on.
    if (m_redraw == Redraw::CHANGES && m_loop)
        schedule_after_frame();
}

void Stage::present()
{
    // render() piles its areas up here, so several renders before one present() are all shown.
    if (m_unshown.empty())
        return;
    m_stats.presented += m_context->present(m_unshown);
    m_unshown.clear();
}

void Stage::advance_frame(double seconds)
{
    advance_frame(seconds, seconds);
}

void Stage::advance_frame(double seconds, double juggler_seconds)
{
    if (m_paused)
        return;
    // While this is set, something added to the juggler by a running callback does not start a
    // second advance_time() inside the first.
    m_advancing = true;
    ScopeGuard done([this] { m_advancing = false; });
    m_juggler.advance_time(juggler_seconds);
    broadcast_enter_frame(EnterFrameEvent { seconds });
}

// Without it a delayed call made after a long still spell would be given that spell at the next
// frame and run at once. Inside a frame the juggler is up to date already.
void Stage::catch_up_juggler()
{
    if (!m_loop || m_redraw == Redraw::EVERY_FRAME)
        return;
    // What joins wants its first frame.
    request_frame();
    Duration now = m_loop->clock().now();
    if (m_advancing || m_paused || !m_juggler_time || now <= *m_juggler_time)
        return;
    // The time passed so far goes to what the juggler already holds. If it last advanced at 10 s
    // and a call with a delay of 2 s is added at 15, the 5 s are spent first and the call comes
    // due at 17.
    double seconds = std::chrono::duration<double>(now - *m_juggler_time).count();
    m_juggler_time = now;
    m_advancing = true;
    ScopeGuard done([this] { m_advancing = false; });
    m_juggler.advance_time(seconds);
}

bool Stage::kept_frame_valid() const
{
    // The background colour is not a quad, so comparing records would miss its change; it is
    // checked here instead.
    return !m_kept_frame_spoiled && m_drawn_generation == m_context->generation() && m_drawn_color == m_color;
}

bool Stage::render()
{
    if (m_paused)
        return false;
    Painter& painter = m_context->painter();
    Painter::Target target = back_buffer_target();
    std::vector<Painter::DrawnQuad> quads;
    painter.begin_recording(target);
    {
        // Ends the recording at the close of this block, also when rendering throws, so `quads` is
        // filled before it is compared below.
        ScopeGuard end_recording([&] { quads = painter.end_recording(); });
        Container::render(painter, 1);
    }
    Rect whole { 0, 0, static_cast<double>(target.pixel_width), static_cast<double>(target.pixel_height) };
    std::vector<Rect> areas;
    if (m_redraw == Redraw::EVERY_FRAME || !kept_frame_valid())
        areas = { whole };
    else
        areas = FrameDamage::between(m_last_quads, quads, whole);
    // Moved only after the comparison, which needs both records; the replay below reads the new
    // one from here.
    m_last_quads = std::move(quads);
    if (areas.empty()) {
        ++m_stats.skipped;
        return false;
    }
    // The old pixels are kept, because replay() clears just the areas it redraws.
    painter.begin_target(target, std::nullopt);
    ScopeGuard end_target([&] { painter.end_target(); });
    for (auto const& area : areas) {
        painter.replay(m_last_quads, area, (m_color << 8) | 0xFF);
        m_stats.pixels += static_cast<std::uint64_t>(area.width * area.height);
    }
    m_unshown.insert(m_unshown.end(), areas.begin(), areas.end());
    m_unshown = FrameDamage::merged(std::move(m_unshown));
    m_drawn_generation = m_context->generation();
    m_drawn_color = m_color;
    m_kept_frame_spoiled = false;
    ++m_stats.drawn;
    return true;
}

void Stage::draw_to_back_buffer(DisplayObject& object, Matrix const& transform, float alpha, std::uint32_t clear_rgba)
{
    // The kept frame is drawn over: the next render starts from nothing.
    m_kept_frame_spoiled = true;
    Painter& painter = m_context->painter();
    // Nothing is added to m_unshown, so this drawing does not by itself make present() show
    // anything.
    painter.begin_target(back_buffer_target(), clear_rgba);
    ScopeGuard end_target([&] { painter.end_target(); });
    painter.draw_object(object, alpha, transform);
}

Painter::Target Stage::back_buffer_target() const
{
    auto buffer = m_context->back_buffer();
    return { buffer.framebuffer, buffer.width, buffer.height, m_context->content_scale(), true };
}

Bitmap Stage::read_back_buffer(int x, int y, int width, int height) const
{
    return m_context->read_pixels(x, y, width, height);
}

DisplayObject* Stage::hit_test(Point local)
{
    DisplayObject* hit = Container::hit_test(local);
    // Falling back to the stage gives each touch a target, which inject_touch() relies on when it
    // uses the result without a null check.
    return hit ? hit : this;
}

DisplayObject* Stage::live_target(TouchState const& state) const
{
    // The stage may not be owned by a shared_ptr, in which case its weak pointer is expired though
    // it is alive.
    if (state.touch.target == this)
        return state.touch.target;
    return state.alive.expired() ? nullptr : state.touch.target;
}

void Stage::inject_touch(int id, TouchPhase phase, Point global)
{
    // The target is chosen once, when the touch begins, and stays the same wherever the touch
    // moves afterwards.
    auto it = m_touches.find(id);
    if (phase == TouchPhase::Began) {
        DisplayObject* target = hit_test(global);
        TouchState state { Touch { id, phase, global, global, target }, target->weak_from_this() };
        m_touches.insert_or_assign(id, std::move(state));
    } else {
        // Moves of a mouse with no button down, or an end without a start, are not touches.
        if (it == m_touches.end())
            return;
        Touch& touch = it->second.touch;
        touch.previous_global = touch.global;
        touch.global = global;
        touch.phase = phase;
    }
    // One touch changes per call; the others are still reported, as stationary.
    for (auto& [other_id, state] : m_touches)
        if (other_id != id)
            state.touch.phase = TouchPhase::Stationary;
    dispatch_touches();
    // Removed only after the dispatch, so that listeners still see the touch in its Ended phase.
    if (phase == TouchPhase::Ended)
        m_touches.erase(id);
}

void Stage::dispatch_touches()
{
    std::vector<Touch> touches;
    std::vector<DisplayObject*> targets;
    for (auto const& [id, state] : m_touches) {
        Touch touch = state.touch;
        touch.target = live_target(state);
        touches.push_back(touch);
        if (touch.target && std::find(targets.begin(), targets.end(), touch.target) == targets.end())
            targets.push_back(touch.target);
    }
    // Shared by all targets: when two touched objects have the same parent, the parent gets the
    // event once, from the first chain to reach it. Stopping an event ends only that target's
    // climb.
    std::set<DisplayObject*> reached;
    for (auto* target : targets) {
        // Held while the listeners run, so that one of them may take objects off the tree.
        std::vector<std::shared_ptr<DisplayObject>> keep;
        std::vector<DisplayObject*> chain;
        for (DisplayObject* object = target; object; object = object->parent()) {
            if (auto held = object->weak_from_this().lock())
                keep.push_back(std::move(held));
            chain.push_back(object);
        }
        TouchEvent event(touches, target);
        for (auto* object : chain) {
            if (!reached.insert(object).second)
                continue;
            object->dispatch_touch(event);
            if (event.stopped())
                break;
        }
    }
}

void Stage::inject_wheel(Point global, float dx, float dy)
{
    WheelEvent event { global, dx, dy, false };
    std::vector<std::shared_ptr<DisplayObject>> keep;
    // parent() is read after the listeners have run, so `keep` holds the object until then.
    for (DisplayObject* object = hit_test(global); object && !event.taken; object = object->parent()) {
        if (auto held = object->weak_from_this().lock())
            keep.push_back(std::move(held));
        object->dispatch_wheel(event);
    }
}

// Returns how many events were taken from the queue, ignored ones included, so even those lead the
// waiter's callback to request a frame.
int Stage::process_events()
{
    int count = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ++count;
        switch (event.type) {
        case SDL_QUIT:
            if (m_quit_handler)
                m_quit_handler();
            else if (m_loop)
                m_loop->quit();
            break;
        case SDL_RENDER_DEVICE_RESET:
            m_context->recreate();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            m_activation.deactivate();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            m_activation.activate();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_HIDDEN)
                m_activation.deactivate();
            else if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN)
                m_activation.activate();
            // What the window showed was lost or cut: all of it is drawn and shown again.
            else if (event.window.event == SDL_WINDOWEVENT_EXPOSED
                || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                m_kept_frame_spoiled = true;
            break;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID || m_paused)
                break;
            // SDL reports a flipped wheel with opposite signs; -1 turns them back.
            float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            inject_wheel(m_context->window_to_screen(
                             static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)),
                event.wheel.preciseX * flip, event.wheel.preciseY * flip);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Fingers come as finger events; SDL's mouse copies of them are dropped.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || m_paused)
                break;
            // The mouse is touch 0 and fingers start at 1, so their ids do not collide.
            inject_touch(0, event.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
                m_context->window_to_screen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || m_paused)
                break;
            inject_touch(0, TouchPhase::Moved,
                m_context->window_to_screen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (m_paused)
                break;
            auto finger = static_cast<long long>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN && !m_fingers.contains(finger)) {
                // One above the highest id in use: with 1 and 2 down and 1 lifted, the next finger
                // gets 3. Numbering starts at 1 again once no finger is left.
                int id = 1;
                for (auto const& [other, used] : m_fingers)
                    id = std::max(id, used + 1);
                m_fingers[finger] = id;
            }
            auto found = m_fingers.find(finger);
            // A finger whose press was not taken, for example because the stage was paused, has no
            // id, and its moves and release are dropped.
            if (found == m_fingers.end())
                break;
            int id = found->second;
            TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                : event.type == SDL_FINGERUP                ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
            if (phase == TouchPhase::Ended)
                m_fingers.erase(found);
            // SDL gives finger positions as fractions of the window: 0.5 on a stage 800 wide is
            // 400.
            inject_touch(id, phase, { event.tfinger.x * stage_width(), event.tfinger.y * stage_height() });
            break;
        }
        default:
            break;
        }
    }
    return count;
}

}
