/*
 * Drives the display tree from a loop timer: each tick drains the SDL queue, advances the juggler
 * and the enter-frame listeners, draws the tree and presents it. Mouse and finger events are
 * turned into numbered touches kept in m_touches from Began to Ended, and each change is sent to
 * the touched objects and their parents. Pausing stops everything but the event queue, which must
 * still be read so that quit, device reset and activation events get through. The context is
 * borrowed and has to outlive the stage.
 */
#include "platform/gfx/Stage.h"

#include "platform/core/ScopeGuard.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Painter.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <set>

namespace vx {

Stage::Stage(GraphicsContext& context)
    : m_context(&context)
{
    set_name("stage");
}

Stage::~Stage()
{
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

void Stage::start(MainLoop& loop, double frames_per_second)
{
    // Drops an earlier timer, so that a second start() does not run two frames per tick.
    stop();
    m_loop = &loop;
    // Counts the first frame's time from here and not from a frame of an earlier run.
    m_last_frame = loop.clock().now();
    auto interval = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(1.0 / frames_per_second));
    m_timer = loop.call_every(interval, [this] { run_frame(); });
}

void Stage::stop()
{
    // The loop may be gone already when the stage outlives it.
    if (m_timer && m_loop && MainLoop::exists() && &MainLoop::current() == m_loop)
        m_loop->cancel(*m_timer);
    m_timer.reset();
}

void Stage::run_frame()
{
    process_events();
    // Leaves m_last_frame as it was, which is why the time spent paused lands in the next frame
    // that runs. The check comes after the events because a handler may have paused the stage.
    if (m_paused)
        return;
    MainLoop& loop = m_loop ? *m_loop : MainLoop::current();
    Duration now = loop.clock().now();
    // Without an earlier frame the step is 0. Frames at 2.000 s and 2.016 s on the loop's clock
    // give 0.016.
    double seconds = m_last_frame ? std::chrono::duration<double>(now - *m_last_frame).count() : 0.0;
    m_last_frame = now;
    advance_frame(seconds);
    render();
    m_context->present();
}

void Stage::advance_frame(double seconds)
{
    if (m_paused)
        return;
    // The juggler goes first, so enter-frame listeners see the values its animations have set for
    // this frame.
    m_juggler.advance_time(seconds);
    broadcast_enter_frame(EnterFrameEvent { seconds });
}

void Stage::render()
{
    if (m_paused)
        return;
    Painter& painter = m_context->painter();
    // Appends an opaque alpha byte to the colour: 0x336699 becomes 0x336699FF.
    painter.begin_target(back_buffer_target(), (m_color << 8) | 0xFF);
    // Ends the target even when an object throws while drawing, so that begin and end stay paired.
    ScopeGuard end_target([&] { painter.end_target(); });
    Container::render(painter, 1);
}

void Stage::draw_to_back_buffer(DisplayObject& object, Matrix const& transform, float alpha, std::uint32_t clear_rgba)
{
    // Works while paused too, and does not present: the pixels stay in the back buffer to be read.
    Painter& painter = m_context->painter();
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
    // Falls back to the stage itself, so a touch that begins on empty space still has a target.
    return hit ? hit : this;
}

DisplayObject* Stage::live_target(TouchState const& state) const
{
    // The stage is checked first because it need not be owned by a shared_ptr, and its weak
    // pointer would then count as expired. Other targets without a shared owner are treated as
    // gone.
    if (state.touch.target == this)
        return state.touch.target;
    return state.alive.expired() ? nullptr : state.touch.target;
}

void Stage::inject_touch(int id, TouchPhase phase, Point global)
{
    auto it = m_touches.find(id);
    if (phase == TouchPhase::Began) {
        // The target is chosen only here; later moves keep it even when the point leaves the
        // object. A second Began with the same id replaces the old touch.
        DisplayObject* target = hit_test(global);
        TouchState state { Touch { id, phase, global, global, target }, target->weak_from_this() };
        m_touches.insert_or_assign(id, std::move(state));
    } else {
        // Moves of a mouse with no button down, or an end without a start, are not touches.
        if (it == m_touches.end())
            return;
        Touch& touch = it->second.touch;
        // Shifts the last position back before storing the new one: a touch at (10, 10) that moves
        // to (14, 10) ends with previous (10, 10) and global (14, 10).
        touch.previous_global = touch.global;
        touch.global = global;
        touch.phase = phase;
    }
    // One call changes one touch, so the others are marked as unchanged for this event.
    for (auto& [other_id, state] : m_touches)
        if (other_id != id)
            state.touch.phase = TouchPhase::Stationary;
    // Sent before the erase below, so that listeners still find the touch in phase Ended.
    dispatch_touches();
    if (phase == TouchPhase::Ended)
        m_touches.erase(id);
}

// Sends one event per distinct live target, each carrying a copy of all touches. A touch whose
// target is gone stays in the list with a null target but starts no chain of its own.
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
    // Shared across the chains so that an object gets the event once per change. With touches on
    // buttons A and B in one panel, the first chain reaches A, the panel and the stage, and the
    // second only B.
    std::set<DisplayObject*> reached;
    for (auto* target : targets) {
        // Held while the listeners run, so that one of them may take objects off the tree.
        std::vector<std::shared_ptr<DisplayObject>> keep;
        // The path up the tree is fixed before any listener runs, so removing an object from its
        // parent does not cut the event off from the former parents.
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
            // Parents skipped here are not in `reached`, so another target's chain can still get
            // to them.
            if (event.stopped())
                break;
        }
    }
}

void Stage::process_events()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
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
            break;
        case SDL_MOUSEBUTTONDOWN:
        // The mouse is touch 0; finger ids start at 1, so the two do not collide.
        case SDL_MOUSEBUTTONUP:
            // Fingers come as finger events; SDL's mouse copies of them are dropped.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || m_paused)
                break;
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
                int id = 1;
                // Takes one more than the highest id in use, without filling gaps: with ids 1 and
                // 3 down the next finger gets 4. Once all fingers are up, numbering starts at 1
                // again.
                for (auto const& [other, used] : m_fingers)
                    id = std::max(id, used + 1);
                m_fingers[finger] = id;
            }
            auto found = m_fingers.find(finger);
            // A motion or release of a finger whose press was not recorded, such as one made while
            // paused, is dropped.
            if (found == m_fingers.end())
                break;
            int id = found->second;
            TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                : event.type == SDL_FINGERUP                ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
            // The id was copied out above, since this erase invalidates `found`.
            if (phase == TouchPhase::Ended)
                m_fingers.erase(found);
            // SDL gives finger positions as fractions of the window: x 0.5 on a stage 800 wide is
            // 400.
            inject_touch(id, phase, { event.tfinger.x * stage_width(), event.tfinger.y * stage_height() });
            break;
        }
        default:
            break;
        }
    }
}

}
