/*
 * Holds one pointer for each platform service and hands it out as a reference. The setters store
 * the address of an object owned elsewhere, and the getters go through one check that turns a null
 * pointer into an exception. Nothing here creates, copies or destroys a service, and access takes
 * no lock, so the setters should run before other threads ask for anything.
 */
#include "app/util/Services.h"

#include <stdexcept>
#include <string>

// Null is a constant initialiser, in place before any static object's constructor runs, so a
// getter called that early throws instead of following a stray pointer.
vx::MainLoop* Services::s_loop = nullptr;
vx::KeyValueStore* Services::s_store = nullptr;
vx::HttpTransport* Services::s_http = nullptr;
vx::Reachability* Services::s_reachability = nullptr;
vx::SocialService* Services::s_social = nullptr;
vx::DeviceInfo* Services::s_device = nullptr;
vx::RatingService* Services::s_rating = nullptr;
vx::AdvertService* Services::s_adverts = nullptr;
vx::Settings const* Services::s_settings = nullptr;
vx::LinkOpener* Services::s_links = nullptr;
vx::PhotoGallery* Services::s_gallery = nullptr;
vx::StandardDirectories const* Services::s_directories = nullptr;

namespace {

// The name only serves the message: a missing store reads "Services::store: it has not been set".
// A new getter should pass its own name, so that the log points to the right setter.
template<typename Service> Service& required(Service* service, char const* name)
{
    if (!service)
        throw std::logic_error(std::string("Services::") + name + ": it has not been set");
    return *service;
}

}

vx::MainLoop& Services::loop()
{
    return required(s_loop, "loop");
}
vx::KeyValueStore& Services::store()
{
    return required(s_store, "store");
}
vx::HttpTransport& Services::http()
{
    return required(s_http, "http");
}
vx::Reachability& Services::reachability()
{
    return required(s_reachability, "reachability");
}
vx::SocialService& Services::social()
{
    return required(s_social, "social");
}
vx::DeviceInfo& Services::device()
{
    return required(s_device, "device");
}
vx::RatingService& Services::rating()
{
    return required(s_rating, "rating");
}
vx::AdvertService& Services::adverts()
{
    return required(s_adverts, "adverts");
}
// Handed out as const, like the directories: callers can read the settings but not change them
// through this reference.
vx::Settings const& Services::settings()
{
    return required(s_settings, "settings");
}
vx::LinkOpener& Services::links()
{
    return required(s_links, "links");
}
vx::PhotoGallery& Services::gallery()
{
    return required(s_gallery, "gallery");
}
vx::StandardDirectories const& Services::directories()
{
    return required(s_directories, "directories");
}

// As in the other setters, a second call replaces the pointer and leaves the earlier object
// untouched. References already handed out still lead to that earlier object.
void Services::set_loop(vx::MainLoop& loop)
{
    s_loop = &loop;
}
void Services::set_store(vx::KeyValueStore& store)
{
    s_store = &store;
}
void Services::set_http(vx::HttpTransport& http)
{
    s_http = &http;
}
void Services::set_reachability(vx::Reachability& reachability)
{
    s_reachability = &reachability;
}
void Services::set_social(vx::SocialService& social)
{
    s_social = &social;
}
void Services::set_device(vx::DeviceInfo& device)
{
    s_device = &device;
}
void Services::set_rating(vx::RatingService& rating)
{
    s_rating = &rating;
}
void Services::set_adverts(vx::AdvertService& adverts)
{
    s_adverts = &adverts;
}
void Services::set_settings(vx::Settings const& settings)
{
    s_settings = &settings;
}
void Services::set_links(vx::LinkOpener& links)
{
    s_links = &links;
}
void Services::set_gallery(vx::PhotoGallery& gallery)
{
    s_gallery = &gallery;
}
void Services::set_directories(vx::StandardDirectories const& directories)
{
    s_directories = &directories;
}

// Forgets the services without destroying them, after which each getter throws until its setter
// runs again. A new service needs its line here too, or its pointer would outlive the reset and
// could dangle.
void Services::reset()
{
    s_loop = nullptr;
    s_store = nullptr;
    s_http = nullptr;
    s_reachability = nullptr;
    s_social = nullptr;
    s_device = nullptr;
    s_rating = nullptr;
    s_adverts = nullptr;
    s_settings = nullptr;
    s_links = nullptr;
    s_gallery = nullptr;
    s_directories = nullptr;
}
