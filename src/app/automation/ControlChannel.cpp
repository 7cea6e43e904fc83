/*
 * Parses one line of JSON, picks the method for its "cmd" and hands the outcome back as one line
 * of JSON. Requests that can be answered now return a Json, which handle() sends, while wait, idle
 * and drag take the reply along and may send it later from a timer on the main loop. Helpers turn
 * down bad input by throwing Refusal, which handle() makes into a reply with "ok" false. The stage
 * and the loop are held by reference and must outlive the channel.
 */
#include "app/automation/ControlChannel.h"

#include "app/AppRoot.h"
#include "app/menu/Dialog.h"
#include "app/menu/Menu.h"
#include "app/util/Assets.h"
#include "app/util/Boot.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "platform/codec/Png.h"
#include "platform/core/ProcessUsage.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Stage.h"
#include "platform/net/FetchQueue.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TreeSearch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace {

// A request that cannot be answered; its text is the reply's "error".
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Notches of one wheel request; a real wheel gives a few at a time.
constexpr double MAX_WHEEL_NOTCHES = 100;

// Puts "ok" into the object a command has built, beside the command's own fields; without an
// argument the reply is just {"ok":true}.
nlohmann::json ok(nlohmann::json reply = nlohmann::json::object())
{
    reply["ok"] = true;
    return reply;
}

char const* presenting_name(vx::GraphicsContext::Presenting presenting)
{
    switch (presenting) {
    case vx::GraphicsContext::Presenting::HEADLESS:
        return "headless";
    case vx::GraphicsContext::Presenting::WHOLE_SCREEN:
        return "whole";
    case vx::GraphicsContext::Presenting::DAMAGE_ONLY:
        return "damage";
    }
    // Reached only by a value outside the enumerators above; it keeps the function from ending
    // without a result.
    return "headless";
}

nlohmann::json error(std::string const& text)
{
    return { { "ok", false }, { "error", text } };
}

// A missing field and one of another type are refused alike, so callers can use the result
// unchecked. An empty text passes; screenshot tests for that itself.
std::string text_field(nlohmann::json const& request, char const* key)
{
    auto it = request.find(key);
    if (it == request.end() || !it->is_string())
        throw Refusal(std::string("\"") + key + "\" must be a text");
    return it->get<std::string>();
}

// Only an absent field gets the default. A wrong one is refused and not clamped, so 700 gives an
// error and not 600. Both ends are allowed, and with 0 a condition that fails at once still gets
// one more check on the first poll.
double timeout_of(nlohmann::json const& request)
{
    auto it = request.find("timeout");
    if (it == request.end())
        return ControlChannel::DEFAULT_TIMEOUT;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0
        || it->get<double>() > ControlChannel::MAX_TIMEOUT)
        throw Refusal("\"timeout\" must be a number of seconds from 0 to "
            + std::to_string(static_cast<int>(ControlChannel::MAX_TIMEOUT)));
    return it->get<double>();
}

// No text is not the same as an empty one: an object of another kind gives nullopt, which find
// reports as null, while an empty label gives "". wait relies on this too, as nullopt never equals
// a wanted text.
std::optional<std::string> text_of(vx::DisplayObject const& object)
{
    if (auto const* button = dynamic_cast<vx::Button const*>(&object))
        return button->label();
    if (auto const* label = dynamic_cast<vx::Label const*>(&object))
        return label->text();
    if (auto const* input = dynamic_cast<vx::TextInput const*>(&object))
        return input->text();
    return std::nullopt;
}

// Where the object lies on the stage. A control counts with its whole size, which it takes
// touches in, once its pending changes are applied as the next frame would.
vx::Rect stage_box(vx::DisplayObject& object, vx::Stage& stage)
{
    auto* control = dynamic_cast<vx::Control*>(&object);
    if (!control)
        return object.bounds_in(stage);
    control->validate();
    auto box = control->bounds_in(stage);
    float width = control->control_width();
    float height = control->control_height();
    // Without a size there is no touch area to measure, so the plain bounds are used.
    if (width <= 0 || height <= 0)
        return box;
    // All four corners are mapped because in a turned control any of them can be the outermost.
    // One of 40 by 20 turned a quarter about the stage's origin has corners at x 0 and -20 and y 0
    // and 40, so left is -20 and the box is 20 wide and 40 high.
    vx::Point corners[] = { control->local_to_global({ 0, 0 }), control->local_to_global({ width, 0 }),
        control->local_to_global({ 0, height }), control->local_to_global({ width, height }) };
    double left = corners[0].x, top = corners[0].y, right = left, bottom = top;
    for (auto const& corner : corners) {
        left = std::min(left, corner.x);
        top = std::min(top, corner.y);
        right = std::max(right, corner.x);
        bottom = std::max(bottom, corner.y);
    }
    return { left, top, right - left, bottom - top };
}

// A number field from `low` to `high`; 0 when absent.
float optional_number(nlohmann::json const& request, char const* key, double low, double high)
{
    auto it = request.find(key);
    if (it == request.end())
        return 0;
    // Both ends are allowed. The limits are cut to whole numbers only for the message, not for the
    // comparison.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < low || it->get<double>() > high)
        throw Refusal(std::string("\"") + key + "\" must be a number from " + std::to_string(static_cast<int>(low))
            + " to " + std::to_string(static_cast<int>(high)));
    return it->get<float>();
}

// A point [x, y] of the stage under `key`.
vx::Point stage_point(nlohmann::json const& request, char const* key, vx::Stage const& stage)
{
    auto it = request.find(key);
    if (it == request.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw Refusal(std::string("\"") + key + "\" must be a point [x, y]");
    vx::Point at { (*it)[0].get<double>(), (*it)[1].get<double>() };
    // Written as a negated "inside" test, so that a coordinate that is not a number fails it too.
    // The far edges are outside: on a stage 320 wide, 319.5 passes and 320 does not.
    if (!(at.x >= 0 && at.y >= 0 && at.x < stage.stage_width() && at.y < stage.stage_height()))
        throw Refusal(std::string("\"") + key + "\" is outside the stage");
    return at;
}

vx::Duration seconds(double value)
{
    return std::chrono::duration_cast<vx::Duration>(std::chrono::duration<double>(value));
}

}

ControlChannel::ControlChannel(vx::Stage& stage, vx::MainLoop& loop, Hooks hooks)
    : m_stage(stage)
    , m_loop(loop)
    , m_hooks(std::move(hooks))
{
}

// The timer callbacks hold this object, so none may fire after it is gone. A request still in
// progress here gets no reply.
ControlChannel::~ControlChannel()
{
    for (auto id : m_polls)
        m_loop.cancel(id);
}

void ControlChannel::handle(std::string_view line, Reply reply)
{
    // With exceptions off, a malformed line comes back as a discarded value. Valid JSON that is
    // not an object, such as 5 or [1], gets the same answer.
    auto request = Json::parse(line, nullptr, false);
    if (request.is_discarded() || !request.is_object())
        return reply(error("a request is one JSON object on one line").dump());
    try {
        auto command = text_field(request, "cmd");
        // These three get the reply itself, since they may answer long after this call has
        // returned. Their fields are checked before a timer starts, so a Refusal they throw still
        // lands in the catch below and is the only answer.
        if (command == "wait")
            return wait(request, reply);
        if (command == "idle")
            return idle(request, reply);
        if (command == "drag")
            return drag(request, reply);
        Json answer;
        if (command == "find")
            answer = find(request);
        else if (command == "tap")
            answer = tap(request);
        else if (command == "wheel")
            answer = wheel(request);
        else if (command == "stats")
            answer = stats();
        else if (command == "type")
            answer = type(request);
        else if (command == "screenshot")
            answer = screenshot(request);
        else if (command == "state")
            answer = state();
        else if (command == "quit")
            answer = ok();
        else
            throw Refusal("unknown command \"" + command + "\"");
        reply(answer.dump());
        // The answer goes out first and the hook is only posted to the loop, so the shutdown does
        // not begin while the reply is still being handed over.
        if (command == "quit" && m_hooks.quit)
            m_loop.post(m_hooks.quit);
    } catch (Refusal const& refusal) {
        reply(error(refusal.what()).dump());
    } catch (std::exception const& failure) {
        // Other exceptions end here, for example when "replace" in a type request is "yes": the
        // JSON library throws when a text is read as a bool.
        reply(error(std::string("the request failed: ") + failure.what()).dump());
    }
}

// Only the link to a stage and the visible flags on the way up count. A control that is covered by
// another or lies past the edge still passes, so point_of checks the position separately.
bool ControlChannel::shown(vx::DisplayObject const& object)
{
    if (!object.stage())
        return false;
    for (auto const* at = &object; at; at = at->parent())
        if (!at->visible())
            return false;
    return true;
}

// Looks the name up anew for each request, so no pointer is kept between requests. Throwing on a
// miss lets callers work with a reference and no null check.
vx::DisplayObject& ControlChannel::named(Json const& request) const
{
    auto name = text_field(request, "name");
    auto* found = vx::TreeSearch::find(m_stage, name);
    if (!found)
        throw Refusal("no control named \"" + name + "\"");
    return *found;
}

ControlChannel::Json ControlChannel::find(Json const& request) const
{
    auto& object = named(request);
    auto box = stage_box(object, m_stage);
    auto const* control = dynamic_cast<vx::Control const*>(&object);
    // A hidden object is still described, with "visible" false, where a tap by its name would be
    // refused. An object that is not a control has no enabled flag and counts as enabled.
    Json reply { { "name", object.name() }, { "visible", shown(object) },
        { "enabled", control ? control->enabled() : true },
        { "bounds", { { "x", box.x }, { "y", box.y }, { "width", box.width }, { "height", box.height } } } };
    auto text = text_of(object);
    reply["text"] = text ? Json(*text) : Json(nullptr);
    return ok(reply);
}

vx::Point ControlChannel::point_of(Json const& request) const
{
    vx::Point at;
    // The name wins when a request has both it and a pair of coordinates.
    if (request.contains("name")) {
        auto& object = named(request);
        if (!shown(object))
            throw Refusal("\"" + object.name() + "\" is not visible");
        auto box = stage_box(object, m_stage);
        // The middle must itself lie on the stage. A control at x 300 and 60 wide has it at 330,
        // so on a stage 320 wide the check below refuses it, although 20 of its width is inside.
        at = { box.x + box.width / 2, box.y + box.height / 2 };
    } else {
        auto x = request.find("x");
        auto y = request.find("y");
        // The command's own name goes into the message, as tap and wheel share this method.
        if (x == request.end() || y == request.end() || !x->is_number() || !y->is_number())
            throw Refusal("a " + request.value("cmd", std::string()) + " needs \"name\", or \"x\" and \"y\"");
        at = { x->get<float>(), y->get<float>() };
    }
    if (!(at.x >= 0 && at.y >= 0 && at.x < m_stage.stage_width() && at.y < m_stage.stage_height()))
        throw Refusal("the point is outside the stage");
    return at;
}

// The stage is given only the point, so a name serves to find the place and does not choose who
// receives the touch. Touch 0 is also the one that drag moves, so a client should have the drag's
// reply before it taps.
ControlChannel::Json ControlChannel::tap(Json const& request)
{
    vx::Point at = point_of(request);
    m_stage.inject_touch(0, vx::TouchPhase::Began, at);
    m_stage.inject_touch(0, vx::TouchPhase::Ended, at);
    return ok({ { "x", at.x }, { "y", at.y } });
}

// An absent "dx" or "dy" counts as 0, so a request may turn the wheel along one axis only.
ControlChannel::Json ControlChannel::wheel(Json const& request)
{
    vx::Point at = point_of(request);
    float dx = optional_number(request, "dx", -MAX_WHEEL_NOTCHES, MAX_WHEEL_NOTCHES);
    float dy = optional_number(request, "dy", -MAX_WHEEL_NOTCHES, MAX_WHEEL_NOTCHES);
    m_stage.inject_wheel(at, dx, dy);
    return ok({ { "x", at.x }, { "y", at.y } });
}

void ControlChannel::drag(Json const& request, Reply reply)
{
    // Both ends are checked before the touch begins, so a refused drag leaves no touch down on the
    // stage.
    vx::Point from = stage_point(request, "from", m_stage);
    vx::Point to = stage_point(request, "to", m_stage);
    // The field is looked for first because optional_number gives 0 when it is absent, and 0 is a
    // valid duration of its own: the touch jumps to the end on the first tick.
    double duration = request.contains("duration") ? optional_number(request, "duration", 0, MAX_DRAG_SECONDS)
                                                   : DEFAULT_DRAG_SECONDS;
    m_stage.inject_touch(0, vx::TouchPhase::Began, from);
    auto start = m_loop.clock().now();
    // The callback has to cancel its own timer, whose id is known only once call_every has
    // returned, so both share a slot that is filled in afterwards.
    auto id = std::make_shared<vx::TimerId>(0);
    *id = m_loop.call_every(seconds(1 / DRAG_STEPS_PER_SECOND), [this, id, start, from, to, duration, reply] {
        double elapsed = std::chrono::duration<double>(m_loop.clock().now() - start).count();
        // Progress follows the clock and not the number of ticks, so late ticks make longer steps
        // and not a longer drag. Over 0.3 s from x 100 to 200, a tick at 0.15 s gives 0.5 and x
        // 150, and one at 0.35 s is held to 1 and x 200. A duration of 0 skips the division.
        double share = duration > 0 ? std::min(1.0, elapsed / duration) : 1.0;
        vx::Point at { from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share };
        m_stage.inject_touch(0, vx::TouchPhase::Moved, at);
        if (share < 1)
            return;
        // Without this the timer would go on moving a touch that has already ended.
        m_loop.cancel(*id);
        m_polls.erase(*id);
        m_stage.inject_touch(0, vx::TouchPhase::Ended, to);
        reply(ok({ { "from", { from.x, from.y } }, { "to", { to.x, to.y } } }).dump());
    });
    m_polls.insert(*id);
}

// The loop's clock stands in the reply beside the counters, so a client can take two replies and
// relate their differences to the seconds between them.
ControlChannel::Json ControlChannel::stats() const
{
    auto const& frames = m_stage.frame_stats();
    auto usage = vx::ProcessUsage::now();
    auto textures = m_stage.context().texture_memory();
    return ok({ { "textures", textures.textures }, { "texture_bytes", textures.gpu_bytes },
        { "kept_bitmap_bytes", textures.kept_bytes }, { "frames_drawn", frames.drawn },
        { "frames_skipped", frames.skipped }, { "frames_late", frames.late }, { "pixels_drawn", frames.pixels },
        { "pixels_presented", frames.presented }, { "presenting", presenting_name(m_stage.context().presenting()) },
        { "redraw", m_stage.redraw() == vx::Stage::Redraw::CHANGES ? "changes" : "every-frame" },
        { "seconds", m_loop.clock().now_seconds() }, { "cpu_seconds", usage.cpu_seconds },
        { "resident_bytes", usage.resident_bytes } });
}

ControlChannel::Json ControlChannel::type(Json const& request)
{
    auto text = text_field(request, "text");
    auto& object = named(request);
    auto* input = dynamic_cast<vx::TextInput*>(&object);
    if (!input)
        throw Refusal("\"" + object.name() + "\" is not a text input");
    // Focus is set directly below and not by a tap, so a hidden or disabled input has to be turned
    // away here.
    if (!shown(*input) || !input->enabled())
        throw Refusal("\"" + object.name() + "\" cannot take input now");
    input->set_focus();
    // Selecting the whole text first makes the insert take its place. The end is counted by
    // Utf8::length and not in bytes, which would differ for text beyond ASCII.
    if (request.value("replace", false) == true)
        input->select(0, vx::Utf8::length(input->text()));
    input->insert(text);
    // Tells what the input holds now, which can differ from the text sent: without "replace" the
    // earlier text may still be there.
    return ok({ { "text", input->text() } });
}

ControlChannel::Json ControlChannel::screenshot(Json const& request)
{
    auto path = text_field(request, "path");
    if (path.empty())
        throw Refusal("\"path\" must name a file");
    // What the next frame would show: pending control updates and enter-frame work first.
    m_stage.advance_frame(0);
    // Has to come between the update above and the read below, or the picture would miss the
    // changes just applied.
    m_stage.render();
    auto width = static_cast<int>(m_stage.stage_width());
    auto height = static_cast<int>(m_stage.stage_height());
    auto bytes = vx::Png::encode(m_stage.read_back_buffer(0, 0, width, height));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a full disk may show only now. The test after it
    // also covers a file that could not be opened and a write that failed.
    out.close();
    if (!out)
        throw Refusal("cannot write " + path);
    return ok({ { "path", path }, { "width", width }, { "height", height } });
}

std::string ControlChannel::mode() const
{
    auto const* boot = Boot::instance();
    // The order decides when several conditions hold: an existing menu outranks the rest, and
    // creating outranks editing, which outranks the welcome state. With both bCreateMode and
    // bEditMode set the answer is "create".
    if (Menu::instance()) {
        if (Menu::bCreateMode)
            return "create";
        if (Menu::bEditMode)
            return "edit";
        return Menu::bWelcomeMode ? "welcome" : "normal";
    }
    if (AppRoot::drawers)
        return "main";
    // The phase alone is not enough. Until the button exists and is shown the answer stays "boot",
    // so a client that reads "sign-in" can look for the button.
    if (boot && boot->phase() == Boot::Phase::SignIn && Assets::btn_login_facebook
        && shown(*Assets::btn_login_facebook))
        return "sign-in";
    return "boot";
}

// The selected bottom tab's id, or null before the menu.
ControlChannel::Json ControlChannel::tab()
{
    if (!Menu::instance() || !Menu::tab_bot)
        return nullptr;
    auto index = Menu::tab_bot->selected_index();
    auto const& items = Menu::tab_bot->items();
    // An index outside the list, such as -1, gives null and not an error.
    return index >= 0 && index < static_cast<int>(items.size()) ? Json(items[static_cast<std::size_t>(index)])
                                                                : Json(nullptr);
}

ControlChannel::Json ControlChannel::state() const
{
    // Starts as an object, so that having no players reads as {} and not as null.
    Json places = Json::object();
    for (auto const& [place, id] : GameState::config_players)
        places[place] = id;
    auto current = mode();
    // The hook is optional; without it both addresses in the reply are null.
    auto waiting = m_hooks.browser_address ? m_hooks.browser_address() : std::string();
    // "sign_in_url" and "browser_url" carry the same address, but the first only in the mode
    // "sign-in", so a client can tell the sign-in page from other pages. "balance" comes from the
    // player's data and "balance_shown" from the menu's display, so the two can be compared.
    return ok({ { "mode", current }, { "status", Assets::loading_text },
        { "sign_in_url", current == "sign-in" && !waiting.empty() ? Json(waiting) : Json(nullptr) },
        { "browser_url", waiting.empty() ? Json(nullptr) : Json(waiting) }, { "player_id", GameState::player_id },
        { "curr_emoji", GameState::curr_emoji }, { "prev_emoji", GameState::prev_emoji },
        { "balance", GameState::me ? Json(GameState::me->zeny) : Json(nullptr) },
        { "balance_shown", Menu::instance() ? Json(Menu::display.zeny) : Json(nullptr) }, { "tab", tab() },
        { "places", places }, { "dialog", Dialog::is_shown() ? Json(Dialog::content()) : Json(nullptr) } });
}

void ControlChannel::wait(Json const& request, Reply reply)
{
    auto name = text_field(request, "name");
    auto until = request.contains("state") ? text_field(request, "state") : std::string("visible");
    if (until != "visible" && until != "gone")
        throw Refusal("\"state\" must be \"visible\" or \"gone\"");
    // With "text", visible means visible and showing that text.
    std::optional<std::string> text;
    if (request.contains("text")) {
        // A control showing another text fails the visible test below, so together with "gone" it
        // would pass as gone while still on the screen.
        if (until != "visible")
            throw Refusal("\"text\" goes only with the state \"visible\"");
        text = text_field(request, "text");
    }
    auto timeout = timeout_of(request);
    bool want_visible = until == "visible";
    poll(
        timeout,
        [this, name, want_visible, text] {
            // Searched again on each check, as the control may be made, removed or replaced while
            // the request waits.
            auto* found = vx::TreeSearch::find(m_stage, name);
            bool visible = found && shown(*found) && (!text || text_of(*found) == text);
            // "gone" is simply not visible, so a name that was never there meets it at once, as
            // does a hidden control.
            return visible == want_visible;
        },
        [reply, name, until, text](bool met) {
            auto wanted = until + (text ? " with the text \"" + *text + "\"" : std::string());
            reply((met ? ok({ { "name", name }, { "state", until } })
                       : error("\"" + name + "\" did not become " + wanted + " in time"))
                      .dump());
        });
}

void ControlChannel::idle(Json const& request, Reply reply)
{
    auto timeout = timeout_of(request);
    // Quiet on two polls in a row: a reply often starts the next piece of work a moment later.
    auto calm = std::make_shared<int>(0);
    poll(
        timeout,
        [this, calm] {
            *calm = quiet() ? *calm + 1 : 0;
            // The check made at once counts too, so the earliest good answer comes on the first
            // poll. A busy check sets the count back: quiet, busy, quiet, quiet runs 1, 0, 1, 2.
            return *calm >= 2;
        },
        [reply](bool met) { reply((met ? ok() : error("the app did not become idle in time")).dump()); });
}

bool ControlChannel::quiet() const
{
    // Anything left in the juggler counts, so an animation that never ends keeps idle waiting
    // until its deadline.
    if (!m_stage.juggler().empty())
        return false;
    if (m_hooks.pending_requests && m_hooks.pending_requests() > 0)
        return false;
    auto const* boot = Boot::instance();
    auto const* queue = boot ? boot->fetch_queue() : nullptr;
    // A queue that has not started or is empty has nothing on its way. Only a started one with
    // entries left to fetch holds idle back.
    return !queue || !queue->started() || queue->all_fetched() || queue->size() == 0;
}

void ControlChannel::poll(double timeout, std::function<bool()> condition, std::function<void(bool)> done)
{
    // A condition that already holds is answered within this call and starts no timer.
    if (condition())
        return done(true);
    auto deadline = m_loop.clock().now() + seconds(timeout);
    auto id = std::make_shared<vx::TimerId>(0);
    *id = m_loop.call_every(seconds(POLL_SECONDS), [this, id, deadline, condition, done] {
        // Tested before the clock, so a condition that comes true by the last poll counts as met
        // even if the deadline has just passed.
        bool met = condition();
        if (!met && m_loop.clock().now() < deadline)
            return;
        // The timer is taken down before the answer goes out, as another tick would answer the
        // same request twice.
        m_loop.cancel(*id);
        m_polls.erase(*id);
        done(met);
    });
    m_polls.insert(*id);
}
