#include "server/BackEnd.h"

#include "server/HttpServer.h"
#include "server/Manifest.h"
#include "server/PostgresStorage.h"
#include "server/PrivateFile.h"
#include "server/SessionKey.h"
#include "server/SqliteStorage.h"

#include "platform/core/Log.h"

namespace vx {

static std::filesystem::path prepared_data_folder(std::filesystem::path const& folder)
{
    // Rethrown as StorageError, so a folder that cannot be made is reported like any other storage
    // failure.
    try {
        PrivateFile::make_folder(folder);
    } catch (FileError const& error) {
        throw StorageError(std::string("data folder cannot be made: ") + error.what());
    }
    return folder;
}

static std::unique_ptr<Storage> opened_storage(ServerOptions const& options)
{
    // Made even when a PostgreSQL database is named, because the default key files and the photos
    // live in this folder too.
    auto data = prepared_data_folder(options.data);
    if (!options.database.empty())
        return std::make_unique<PostgresStorage>(options.database);
    return std::make_unique<SqliteStorage>(data / "backend.sqlite");
}

static std::filesystem::path session_key_file(ServerOptions const& options)
{
    return options.session_key.empty() ? options.data / "session.key" : options.session_key;
}

static std::filesystem::path store_key_file(ServerOptions const& options)
{
    return options.store_key.empty() ? options.data / "store.key" : options.store_key;
}

static SocialSeed social_seed(ServerOptions const& options)
{
    // A seed named in the options is loaded without an existence check; only the content folder's
    // own seed may be absent, which gives an empty network.
    if (!options.seed.empty())
        return SocialSeed::load(options.seed);
    auto own = options.content / "social" / "seed.json";
    // With an error code exists() does not throw, and a check that fails counts as no seed.
    std::error_code error;
    if (!std::filesystem::exists(own, error)) {
        Log::info("social: no seed at " + own.string() + "; the social network has no users");
        return SocialSeed();
    }
    return SocialSeed::load(own);
}

static void send_json(ServerReply& reply, int status, nlohmann::json const& body)
{
    reply.status = status;
    // The replace handler turns invalid UTF-8 in a string into U+FFFD; by default dump() would
    // throw on it.
    reply.set_content(
        body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json; charset=utf-8");
}

static ServerReply refusal(int status, std::string const& reason)
{
    ServerReply reply;
    send_json(reply, status, { { "status", false }, { "error", reason } });
    return reply;
}

// Members are initialised in the header's order, not this list's. Opening the storage makes the
// data folder, so it has to come before the session key is loaded from there, and the store key
// must precede the game and store that take it.
BackEnd::BackEnd(ServerOptions const& options, Calendar const& calendar, Clock const& clock)
    : m_options(options)
    , m_addresses(options.trusted_proxies)
    , m_content(options.content)
    , m_catalogue(m_content)
    , m_storage(opened_storage(options))
    , m_store_key(SessionKey::load(store_key_file(options), "store key"))
    , m_sessions(*m_storage, SessionKey::load(session_key_file(options)))
    , m_social(social_seed(options), options.data / "photos", *m_storage, calendar)
    , m_game(*m_storage, m_catalogue, m_sessions, calendar, m_social, m_store_key)
    , m_store(m_catalogue, calendar, m_store_key)
    , m_resources(m_content)
    , m_http(std::make_unique<HttpServer>(clock, m_addresses,
          HttpServer::Limits { MAX_REQUEST_BYTES, FormBody::MAX_BYTES },
          [this](ServerRequest& request) { return answer(request); }))
{
    install_routes();
}

// Stops serving while the members that the server's callback reaches through `this` still exist.
BackEnd::~BackEnd()
{
    stop();
}

void BackEnd::install_routes()
{
    m_routes.get("/game/config_stream/version",
        [this](ServerRequest const&, ServerReply& reply) { send_json(reply, 200, Manifest::build(m_content)); });
    // Of a longer body only a byte more than the form limit was kept: enough to refuse it here.
    m_routes.post_under("/game/", [this](ServerRequest const& request, ServerReply& reply) {
        if (request.body().size() > FormBody::MAX_BYTES)
            return void(
                reply = refusal(413, "form body: larger than " + std::to_string(FormBody::MAX_BYTES) + " bytes"));
        auto endpoint = request.tail();
        // An unknown endpoint is still passed to call(), whose result becomes the body of the 404.
        send_json(reply, GameApi::is_endpoint(endpoint) ? 200 : 404, m_game.call(endpoint, request.body()));
    });
    m_routes.get_under("/static/", [this](ServerRequest const& request, ServerReply& reply) {
        auto resource = m_resources.find(request.tail());
        if (!resource) {
            reply.status = 404;
            reply.set_content("not found", "text/plain");
            return;
        }
        reply.set_content(std::move(resource->bytes), resource->content_type);
    });
    m_social.install(m_routes);
    m_store.install(m_routes);
}

ServerReply BackEnd::answer(ServerRequest& request) const
{
    if (!request.well_formed())
        return refusal(400, "malformed request: a broken percent escape in the target");
    auto const* handler = m_routes.find(request);
    if (!handler)
        return refusal(404, "not found");
    ServerReply reply;
    // Catch clauses are tried in order, so StorageError stays ahead of the general one to get its
    // 503. A refusal is a fresh reply, so whatever the handler had already written is dropped.
    try {
        (*handler)(request, reply);
    } catch (StorageError const& error) {
        // Nothing was kept (a full disk, a database gone): worth a try later.
        Log::error("http: " + request.path() + ": " + error.what());
        return refusal(503, "storage unavailable; nothing was kept");
    } catch (std::exception const& error) {
        Log::error("http: " + request.path() + ": a handler failed: " + error.what());
        return refusal(500, "internal error");
    }
    return reply;
}

int BackEnd::start()
{
    auto port = m_http->start(m_options.host, m_options.port);
    auto host = m_options.host.find(':') == std::string::npos ? m_options.host : "[" + m_options.host + "]";
    m_base_url = "http://" + host + ":" + std::to_string(port) + "/";
    m_social.set_base_url(m_base_url);
    return port;
}

void BackEnd::stop()
{
    m_http->stop();
}

}
