/*
 * Keeps one table of plain pointers to the platform services, filled by the setters at start and
 * read back as references by the getters. The table owns nothing: whoever passes a service in must
 * keep it alive for as long as anything may ask for it. A getter called before its setter ends in
 * required(), which throws rather than hand out a null reference.
 */
#include "app/util/Services.h"

#include <stdexcept>
#include <string>

// The members all start as null constants, so this record is ready before any dynamic initialiser
// in the program runs.
Services::State Services::s_state;

namespace {

// Service is deduced with its const, so settings() and directories() get const references from the
// same template. An unset loop gives the message "Services::loop: it has not been set".
template<typename Service> Service& required(Service* service, char const* name)
{
    if (!service)
        throw std::logic_error(std::string("Services::") + name + ": it has not been set");
    return *service;
}

}

vx::MainLoop& Services::loop()
{
    return required(s_state.loop, "loop");
}
vx::KeyValueStore& Services::store()
{
    return required(s_state.store, "store");
}
vx::HttpTransport& Services::http()
{
    return required(s_state.http, "http");
}
vx::Reachability& Services::reachability()
{
    return required(s_state.reachability, "reachability");
}
vx::SocialService& Services::social()
{
    return required(s_state.social, "social");
}
vx::DeviceInfo& Services::device()
{
    return required(s_state.device, "device");
}
vx::RatingService& Services::rating()
{
    return required(s_state.rating, "rating");
}
vx::AdvertService& Services::adverts()
{
    return required(s_state.adverts, "adverts");
}
vx::StoreService& Services::app_store()
{
    return required(s_state.app_store, "app_store");
}
vx::Settings const& Services::settings()
{
    return required(s_state.settings, "settings");
}
vx::LinkOpener& Services::links()
{
    return required(s_state.links, "links");
}
vx::PhotoGallery& Services::gallery()
{
    return required(s_state.gallery, "gallery");
}
vx::StandardDirectories const& Services::directories()
{
    return required(s_state.directories, "directories");
}

void Services::set_loop(vx::MainLoop& loop)
{
    s_state.loop = &loop;
}
void Services::set_store(vx::KeyValueStore& store)
{
    s_state.store = &store;
}
void Services::set_http(vx::HttpTransport& http)
{
    s_state.http = &http;
}
void Services::set_reachability(vx::Reachability& reachability)
{
    s_state.reachability = &reachability;
}
void Services::set_social(vx::SocialService& social)
{
    s_state.social = &social;
}
void Services::set_device(vx::DeviceInfo& device)
{
    s_state.device = &device;
}
void Services::set_rating(vx::RatingService& rating)
{
    s_state.rating = &rating;
}
void Services::set_adverts(vx::AdvertService& adverts)
{
    s_state.adverts = &adverts;
}
void Services::set_app_store(vx::StoreService& app_store)
{
    s_state.app_store = &app_store;
}
void Services::set_settings(vx::Settings const& settings)
{
    s_state.settings = &settings;
}
void Services::set_links(vx::LinkOpener& links)
{
    s_state.links = &links;
}
void Services::set_gallery(vx::PhotoGallery& gallery)
{
    s_state.gallery = &gallery;
}
void Services::set_directories(vx::StandardDirectories const& directories)
{
    s_state.directories = &directories;
}

void Services::reset()
{
    // References handed out earlier are untouched; later getter calls throw until the setters run
    // again.
    s_state = {};
}
