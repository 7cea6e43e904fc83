// The boot to the sign-in gate against the whole back end over loopback, as Android (every pack
// and stream from the resource server): cold (empty cache, everything downloaded) and warm (the
// cache current, nothing downloaded). Goals: warm under 1 s, cold under 2 s. The boot's timer
// lines of the last run are printed after the table.

#include "server/BackEnd.h"
#include "server/SystemCalendar.h"

#include "app/AppRoot.h"
#include "app/AppState.h"
#include "app/Launch.h"
#include "app/Startup.h"
#include "app/util/Assets.h"
#include "app/util/Boot.h"
#include "app/util/Debug.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/SystemClock.h"
#include "platform/device/FakeDeviceInfo.h"
#include "platform/device/FakeStoreService.h"
#include "platform/device/UnavailableAdvertService.h"
#include "platform/device/UnavailableRatingService.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Stage.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/InterfaceReachability.h"
#include "platform/social/FakeSocialService.h"
#include "platform/store/KeyValueStore.h"
#include "platform/vector/PackRegistry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

namespace fs = std::filesystem;

// One back end, store, stage and loop serve all iterations, so what a boot leaves in the cache
// folder and the store is there for the next one. The boot lambda does the whole run and the loop
// below times it alone; cleaning up between cold runs stays outside the measured span.
void BM_BootToSignIn(benchmark::State& state)
{
    bool warm = state.range(0) != 0;
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vx-bench-boot-XXXXXX";
    fs::path root = mkdtemp(pattern);
    vx::ServerOptions options;
    options.content = fs::path(VX_BINARY_DIR) / "content";
    options.data = root / "server";
    options.seed = options.content / "social/seed.json";
    vx::SystemCalendar calendar;
    vx::SystemClock clock;
    vx::BackEnd backend(options, calendar, clock);
    backend.start();

    vx::MainLoop loop(clock);
    vx::KeyValueStore store(":memory:");
    vx::CurlTransport http(loop);
    vx::InterfaceReachability reachability(backend.base_url() + "game/");
    vx::FakeSocialService social(loop);
    vx::FakeDeviceInfo device;
    // Android reads every pack and stream from the resource server.
    device.description = "Linux; Android simulator";
    vx::UnavailableRatingService rating;
    vx::UnavailableAdvertService adverts;
    vx::FakeStoreService app_store;
    auto settings = vx::Settings()
                        .with("server_url", backend.base_url() + "game/")
                        .with("server_static_url", backend.base_url() + "static/");
    vx::GraphicsContext context(vx::GraphicsOptions { 720, 1280, "boot bench", true });
    vx::Stage stage(context);

    // The registry and the stage are emptied first, because both outlive a boot and would
    // otherwise carry the last one's packs and display objects into this one.
    auto boot = [&] {
        vx::PackRegistry::reset();
        stage.remove_children();
        Launch::prepare(Launch::Platform { .loop = loop,
            .store = store,
            .http = http,
            .reachability = reachability,
            .social = social,
            .device = device,
            .rating = rating,
            .adverts = adverts,
            .app_store = app_store,
            .settings = settings,
            .cache_folder = root / "cache",
            .app_folder = fs::path(VX_BINARY_DIR) / "src" / "main" });
        auto app = Startup::make_root(stage);
        // Sign-in counts as reached only when the phase is SignIn and the login button exists. A
        // failed boot must end the loop too, or run() would go on waiting. Polling every
        // millisecond can add about that much to the result.
        auto check = loop.call_every(std::chrono::milliseconds(1), [&] {
            auto phase = Boot::instance()->phase();
            if (phase == Boot::Phase::Failed || (phase == Boot::Phase::SignIn && Assets::btn_login_facebook))
                loop.quit();
        });
        loop.run();
        // The loop is shared by all boots, so a check left on it would go on polling during the
        // next one.
        loop.cancel(check);
        auto phase = Boot::instance()->phase();
        app->remove_from_parent();
        if (phase == Boot::Phase::Failed)
            throw std::runtime_error("the boot failed: " + Assets::loading_text);
    };

    // This untimed boot fills the cache, so that the first timed one already finds it current.
    if (warm)
        boot();
    for (auto _ : state) {
        if (!warm) {
            // Cached files and their recorded versions go together, since the store outlives the
            // boot. A pack's key is its file name without the extension: packs/equip.vxp is
            // recorded as "equip".
            fs::remove_all(root / "cache");
            for (auto const& entry : fs::directory_iterator(options.content / "packs"))
                store.remove("version", entry.path().stem().string());
            for (std::string stream : { "equip", "emoji", "txt_emoji" })
                store.remove("version", "config_stream/" + stream);
        }
        auto started = std::chrono::steady_clock::now();
        boot();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    std::cout << (warm ? "warm" : "cold") << " boot timers:\n" << Debug::load_result;
    AppState::reset();
    vx::PackRegistry::reset();
    stage.remove_children();
    // The server keeps its data under root, so it is stopped before that folder is removed.
    backend.stop();
    fs::remove_all(root);
}

}

// Argument 0 is the cold boot and 1 the warm one. Manual time makes the report use only what
// SetIterationTime was given.
BENCHMARK(BM_BootToSignIn)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
