#pragma once

#include "server/Calendar.h"
#include "server/Catalogue.h"
#include "server/ClientAddress.h"
#include "server/ContentFolder.h"
#include "server/GameApi.h"
#include "server/HttpRoutes.h"
#include "server/ResourceServer.h"
#include "server/ServerOptions.h"
#include "server/SessionTable.h"
#include "server/SocialStandIn.h"
#include "server/Storage.h"
#include "server/StoreStandIn.h"

#include "platform/core/Clock.h"

#include <memory>
#include <string>

namespace vx {

class HttpServer;

// The whole local back end on one address: "/game/" (game server), "/static/" (resource
// server), "/social/" (social network stand-in) and "/store/" (the phone store's stand-in).
class BackEnd {
public:
    // Payloads above this are refused before any handler runs; the largest is a photo upload.
    static constexpr std::size_t MAX_REQUEST_BYTES = SocialStandIn::MAX_PHOTO_BYTES + 64 * 1024;

    // Opens the database (PostgreSQL when the options name one, else the data folder's SQLite
    // file) and reads the seed; throws with the reason. The calendar is the wall clock of every
    // expiry kept in storage; the clock times connections only.
    BackEnd(ServerOptions const& options, Calendar const& calendar, Clock const& clock);
    ~BackEnd();
    BackEnd(BackEnd const&) = delete;
    BackEnd& operator=(BackEnd const&) = delete;

    // Binds and serves on threads of its own; returns the port.
    int start();
    void stop();
    // "http://HOST:PORT/" once started.
    std::string const& base_url() const { return m_base_url; }

private:
    void install_routes();
    ServerReply answer(ServerRequest& request) const;

    ServerOptions m_options;
    ClientAddress m_addresses;
    ContentFolder m_content;
    Catalogue m_catalogue;
    std::unique_ptr<Storage> m_storage;
    // Never logged; the app never holds it.
    std::string m_store_key;
    SessionTable m_sessions;
    // Before the game server, which checks its social tokens.
    SocialStandIn m_social;
    GameApi m_game;
    StoreStandIn m_store;
    ResourceServer m_resources;
    HttpRoutes m_routes;
    std::unique_ptr<HttpServer> m_http;
    std::string m_base_url;
};

}
