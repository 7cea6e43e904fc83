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
    static void set_settings(vx::Settings const& settings);
    static void set_links(vx::LinkOpener& links);
    static void set_gallery(vx::PhotoGallery& gallery);
    static void set_directories(vx::StandardDirectories const& directories);
    static void reset();

private:
    static vx::MainLoop* s_loop;
    static vx::KeyValueStore* s_store;
    static vx::HttpTransport* s_http;
    static vx::Reachability* s_reachability;
    static vx::SocialService* s_social;
    static vx::DeviceInfo* s_device;
    static vx::RatingService* s_rating;
    static vx::AdvertService* s_adverts;
    static vx::Settings const* s_settings;
    static vx::LinkOpener* s_links;
    static vx::PhotoGallery* s_gallery;
    static vx::StandardDirectories const* s_directories;
};
