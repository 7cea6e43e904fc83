#pragma once

#include "app/AppState.h"
#include "app/Launch.h"
#include "app/menu/Dialog.h"
#include "app/util/AdMob.h"
#include "app/util/Assets.h"
#include "app/util/Debug.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "app/util/Services.h"
#include "app/util/network/Network.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/core/Settings.h"
#include "platform/device/FakeAdvertService.h"
#include "platform/device/FakeDeviceInfo.h"
#include "platform/device/FakeRatingService.h"
#include "platform/device/FakeStoreService.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Stage.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/net/FakeReachability.h"
#include "platform/social/FakeSocialService.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/PopUpLayer.h"

#include <nlohmann/json.hpp>

#include <string>

// The app's services as test doubles on a manual clock, a headless stage whose pop-up layer
// holds the message dialog, and every class-level state clean before and after.
class AppServices {
public:
    static inline std::string const SERVER = "http://127.0.0.1:9/game/";
    static constexpr int WIDTH = 360;
    static constexpr int HEIGHT = 640;

    AppServices()
    {
        // The reset comes first because, run any later, it could undo what the following lines set
        // up.
        clean();
        install(*this);
        Common::SERVER_URL = SERVER;
        Locale::initialize();
        stage.add_child(layer);
        Dialog::create(*layer, WIDTH, HEIGHT);
    }
    // The body runs before the members are destroyed, so the app's static state is reset while the
    // services it was given still exist.
    ~AppServices() { clean(); }
    AppServices(AppServices const&) = delete;
    AppServices& operator=(AppServices const&) = delete;

    // Runs what the doubles posted, and what that posted in turn.
    void settle()
    {
        // Repeated passes let a reply trigger a request whose own reply is delivered in a later
        // pass. The clock is not moved here.
        for (int i = 0; i < 64; ++i)
            loop.run_pending();
    }

    static vx::HttpResult envelope(nlohmann::json status, nlohmann::json data = nullptr)
    {
        // A refusal travels in the body, not in the HTTP status: envelope(false) is still a 200,
        // with status false and data null.
        return vx::HttpResult::reply(200, nlohmann::json { { "status", status }, { "data", data } }.dump());
    }
    void reply(std::string const& endpoint, nlohmann::json status, nlohmann::json data = nullptr)
    {
        http.queue(SERVER + endpoint, envelope(std::move(status), std::move(data)));
    }
    void fail(std::string const& endpoint, int times = 1)
    {
        // Queues a transport failure, which carries no envelope at all, unlike a reply whose
        // status is false.
        for (int i = 0; i < times; ++i)
            http.queue(SERVER + endpoint, vx::HttpResult::failure("connection refused"));
    }
    std::size_t sent(std::string const& endpoint) const { return http.count(SERVER + endpoint); }

    // Opens a session with a known secret through the real init.
    void open_session(std::string const& player_id = "7", std::string const& secret = "s3cret")
    {
        GameState::player_id = player_id;
        // The answer has to be queued before init sends its request; settle() then delivers it.
        reply(Network::start_session, true,
            { { "session_id", "sess-1" }, { "hash_secret", secret }, { "login_reward", 50 } });
        Network::init([] {});
        settle();
    }

    vx::ManualClock clock;
    vx::MainLoop loop { clock };
    vx::KeyValueStore store { ":memory:" };
    vx::FakeHttpTransport http { loop };
    vx::FakeReachability reachability;
    vx::FakeSocialService social { loop };
    vx::FakeDeviceInfo device;
    vx::FakeRatingService rating;
    vx::FakeAdvertService adverts;
    vx::FakeStoreService app_store;
    vx::Settings settings;
    vx::GraphicsContext context { vx::GraphicsOptions { WIDTH, HEIGHT, "app test", true } };
    vx::Stage stage { context };
    std::shared_ptr<vx::PopUpLayer> layer = std::make_shared<vx::PopUpLayer>(WIDTH, HEIGHT);

    // Hands the app a fixture's services, found by their member names, the way the program's
    // start does (every class-level state clean first).
    template<typename Fixture> static void install(Fixture& fixture) { Launch::prepare(platform_of(fixture)); }
    template<typename Fixture> static Launch::Platform platform_of(Fixture& fixture)
    {
        return Launch::Platform { .loop = fixture.loop,
            .store = fixture.store,
            .http = fixture.http,
            .reachability = fixture.reachability,
            .social = fixture.social,
            .device = fixture.device,
            .rating = fixture.rating,
            .adverts = fixture.adverts,
            .app_store = fixture.app_store,
            .settings = fixture.settings };
    }

    // Every class-level state of the app back to its start.
    static void clean() { AppState::reset(); }
};
