#pragma once

#include "platform/core/MainLoop.h"
#include "platform/geometry/Point.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace vx {
class DisplayObject;
class Stage;
}

// Drives the running app as a user would, one JSON request at a time: find controls by name,
// tap them through the stage's touch path, type, wait for controls and for quiet, take
// screenshots, read the app's state, quit. docs/automation.md describes the requests. It holds no
// socket: whoever owns the connection hands it lines and sends back its answers.
class ControlChannel {
public:
    // One JSON object, without the line break.
    using Reply = std::function<void(std::string const& line)>;

    struct Hooks {
        // Server calls and downloads still on their way.
        std::function<int()> pending_requests;
        // The address the app last asked the browser to open while its page still waits for an
        // answer; empty when none waits.
        std::function<std::string()> browser_address;
        std::function<void()> quit;
    };

    static constexpr double POLL_SECONDS = 0.02;
    static constexpr double DEFAULT_TIMEOUT = 10;
    static constexpr double MAX_TIMEOUT = 600;
    // A drag moves the touch once per frame of this rate, as a finger seen by the screen does.
    static constexpr double DRAG_STEPS_PER_SECOND = 60;
    static constexpr double DEFAULT_DRAG_SECONDS = 0.3;
    static constexpr double MAX_DRAG_SECONDS = 10;

    ControlChannel(vx::Stage& stage, vx::MainLoop& loop, Hooks hooks);
    ~ControlChannel();
    ControlChannel(ControlChannel const&) = delete;
    ControlChannel& operator=(ControlChannel const&) = delete;

    // Answers `line` through `reply` exactly once: at once, or for wait and idle when the
    // condition holds or the time is up. Nothing a request holds can make this throw.
    void handle(std::string_view line, Reply reply);

    // Whether the object and every object above it are visible and it is on the stage.
    static bool shown(vx::DisplayObject const& object);

private:
    using Json = nlohmann::json;

    Json find(Json const& request) const;
    Json tap(Json const& request);
    Json wheel(Json const& request);
    Json stats() const;
    void drag(Json const& request, Reply reply);
    // The request's "name" (the control's middle) or its "x" and "y", checked to be on the stage.
    vx::Point point_of(Json const& request) const;
    Json type(Json const& request);
    Json screenshot(Json const& request);
    Json state() const;
    static Json tab();
    void wait(Json const& request, Reply reply);
    void idle(Json const& request, Reply reply);
    // Runs `done(true)` once `condition` holds (checked now and every poll), or `done(false)` at
    // the deadline.
    void poll(double timeout, std::function<bool()> condition, std::function<void(bool)> done);
    bool quiet() const;
    std::string mode() const;
    vx::DisplayObject& named(Json const& request) const;

    vx::Stage& m_stage;
    vx::MainLoop& m_loop;
    Hooks m_hooks;
    std::set<vx::TimerId> m_polls;
};
