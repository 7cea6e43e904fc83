#pragma once

#include "platform/gfx/GraphicsContext.h"

#include <filesystem>
#include <memory>

class Startup;

namespace vx {
class AdvertService;
class DeviceInfo;
class HttpTransport;
class KeyValueStore;
class LinkOpener;
class MainLoop;
class PhotoGallery;
class RatingService;
class Reachability;
class Settings;
class SocialService;
class StandardDirectories;
class StoreService;
}

// The app's start, written once for the program, the benches and the tests: every class-level
// state clean and the platform handed over, then Startup (or, on a stage of one's own,
// Startup::make_root).
class Launch {
public:
    // The platform services a process made; each outlives what it is handed to.
    struct Platform {
        vx::MainLoop& loop;
        vx::KeyValueStore& store;
        vx::HttpTransport& http;
        vx::Reachability& reachability;
        vx::SocialService& social;
        vx::DeviceInfo& device;
        vx::RatingService& rating;
        vx::AdvertService& adverts;
        vx::StoreService& app_store;
        vx::Settings const& settings;
        // Only what shares pictures needs these.
        vx::LinkOpener* links { nullptr };
        vx::PhotoGallery* gallery { nullptr };
        vx::StandardDirectories const* directories { nullptr };
        // Where downloaded content is kept, and the folder whose "assets/content/" holds the
        // built-in packs.
        std::filesystem::path cache_folder {};
        std::filesystem::path app_folder {};
    };

    // Every class-level state of the app back to its start, the services set, the server
    // addresses taken from the settings and the content folders set.
    static void prepare(Platform const& platform);

    // Prepares the app for a run on the platform.
    explicit Launch(Platform const& platform);
    // Stops the stage, puts every class-level state back (it holds the stage's juggler and
    // textures of the context), then lets the stage and the window go.
    ~Launch();
    Launch(Launch const&) = delete;
    Launch& operator=(Launch const&) = delete;

    // The loading picture at once, then the window and the stage, and the root on the loop's
    // next turn. Once per launch.
    Startup& start(vx::GraphicsOptions options);

private:
    vx::MainLoop& m_loop;
    std::unique_ptr<Startup> m_startup;
};
