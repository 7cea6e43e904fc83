#pragma once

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

// Where the app's code finds the platform services that the process set up. Each is set
// once at start (or by a test fixture) and lives longer than everything that uses it.
// Asking for one that was never set is an order fault and throws std::logic_error.
class Services {
public:
    // The loop's clock is the app's clock.
    static vx::MainLoop& loop();
    static vx::KeyValueStore& store();
    static vx::HttpTransport& http();
    static vx::Reachability& reachability();
    static vx::SocialService& social();
    static vx::DeviceInfo& device();
    static vx::RatingService& rating();
    static vx::AdvertService& adverts();
    // The phone's store, which sells the coin packs.
    static vx::StoreService& app_store();
    static vx::Settings const& settings();
    // Hands links to other apps (the messenger's share link).
    static vx::LinkOpener& links();
    static vx::PhotoGallery& gallery();
    // The user's folders (documents, desktop) that shared pictures are written to.
    static vx::StandardDirectories const& directories();

    static void set_loop(vx::MainLoop& loop);
    static void set_store(vx::KeyValueStore& store);
    static void set_http(vx::HttpTransport& http);
    static void set_reachability(vx::Reachability& reachability);
    static void set_social(vx::SocialService& social);
    static void set_device(vx::DeviceInfo& device);
    static void set_rating(vx::RatingService& rating);
    static void set_adverts(vx::AdvertService& adverts);
    static void set_app_store(vx::StoreService& app_store);
    static void set_settings(vx::Settings const& settings);
    static void set_links(vx::LinkOpener& links);
    static void set_gallery(vx::PhotoGallery& gallery);
    static void set_directories(vx::StandardDirectories const& directories);
    static void reset();

private:
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        vx::MainLoop* loop { nullptr };
        vx::KeyValueStore* store { nullptr };
        vx::HttpTransport* http { nullptr };
        vx::Reachability* reachability { nullptr };
        vx::SocialService* social { nullptr };
        vx::DeviceInfo* device { nullptr };
        vx::RatingService* rating { nullptr };
        vx::AdvertService* adverts { nullptr };
        vx::StoreService* app_store { nullptr };
        vx::Settings const* settings { nullptr };
        vx::LinkOpener* links { nullptr };
        vx::PhotoGallery* gallery { nullptr };
        vx::StandardDirectories const* directories { nullptr };
    };
    static State s_state;
};
