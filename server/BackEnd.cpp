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
    try {
        PrivateFile::make_folder(folder);
    } catch (FileError const& error) {
        throw StorageError(std::string("data folder cannot be made: ") + error.what());
    }
    return folder;
}

static std::unique_ptr<Storage> opened_storage(ServerOptions const& options)
{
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
    if (!options.seed.empty())
        return SocialSeed::load(options.seed);
    auto own = options.content / "social" / "seed.json";
    std::error_code error;
    if (!std::filesystem::exists(own, error)) {
        Log::info("social: no seed at " + own.string() + "; the social network has no users");
        return SocialSeed();
    }
    return SocialSeed::load(own);
}

static void send_json(httplib::Response& response, int status, nlohmann::json const& body)
{
    response.status = status;
    response.set_content(
        body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json; charset=utf-8");
}

// What httplib refused before any handler ran, said in the back end's envelope.
static std::string refusal_reason(int status)
{
    switch (status) {
    case 400:
        return "malformed request";
    case 404:
        return "not found";
    case 413:
        return "request larger than " + std::to_string(BackEnd::MAX_REQUEST_BYTES) + " bytes";
    case 414:
        return "request line too long";
    default:
        return "request refused with HTTP status " + std::to_string(status);
    }
}

BackEnd::BackEnd(ServerOptions const& options, Calendar const& calendar, Clock const& clock)
    : m_options(options)
    , m_addresses(options.trusted_proxies)
    , m_content(options.content)
    , m_catalogue(m_content)
    , m_storage(opened_storage(options))
    , m_store_key(SessionKey::load(store_key_file(options), "store key"))
    , m_sessions(*m_storage, SessionKey::load(session_key_file(options)))
    , m_social(social_seed(options), options.data / "photos", *m_storage, calendar, m_addresses)
    , m_game(*m_storage, m_catalogue, m_sessions, calendar, m_social, m_store_key)
    , m_store(m_catalogue, calendar, m_store_key)
    , m_resources(m_content)
    , m_http(std::make_unique<HttpServer>(clock, m_addresses))
{
    install_routes();
}

BackEnd::~BackEnd()
{
    stop();
}

void BackEnd::install_routes()
{
    auto& http = *m_http;
    http.set_payload_max_length(MAX_REQUEST_BYTES);
    http.set_exception_handler(
        [](httplib::Request const& request, httplib::Response& response, std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (StorageError const& error) {
                // Nothing was kept (a full disk, a database gone): worth a try later.
                Log::error("http: " + request.path + ": " + error.what());
                send_json(response, 503, { { "status", false }, { "error", "storage unavailable; nothing was kept" } });
            } catch (...) {
                Log::error("http: " + request.path + ": a handler failed");
                send_json(response, 500, { { "status", false }, { "error", "internal error" } });
            }
        });

    http.Get("/game/config_stream/version", [this](httplib::Request const&, httplib::Response& response) {
        send_json(response, 200, Manifest::build(m_content));
    });
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](httplib::Request const&, httplib::Response& response) {
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            send_json(response, response.status, { { "status", false }, { "error", refusal_reason(response.status) } });
            return httplib::Server::HandlerResponse::Handled;
        }));
    // The body is read here: httplib itself refuses form bodies over 8 KiB before any handler.
    // Beyond the form limit only the first byte is kept, enough for the parser to refuse it.
    http.Post(R"(/game/(.+))",
        [this](httplib::Request const& request, httplib::Response& response, httplib::ContentReader const& read) {
            std::string body;
            bool whole = read([&](char const* data, std::size_t size) {
                auto room = FormBody::MAX_BYTES + 1 - body.size();
                body.append(data, std::min(size, room));
                return true;
            });
            if (!whole) {
                // httplib names the cause (413 for too large) when it knows it.
                auto status = response.status >= 400 ? response.status : 400;
                response.set_header("Connection", "close");
                return send_json(response, status, { { "status", false }, { "error", refusal_reason(status) } });
            }
            if (body.size() > FormBody::MAX_BYTES) {
                return send_json(response, 413,
                    { { "status", false },
                        { "error", "form body: larger than " + std::to_string(FormBody::MAX_BYTES) + " bytes" } });
            }
            auto endpoint = request.matches[1].str();
            send_json(response, GameApi::is_endpoint(endpoint) ? 200 : 404, m_game.call(endpoint, body));
        });
    http.Get(R"(/static/(.+))", [this](httplib::Request const& request, httplib::Response& response) {
        auto resource = m_resources.find(request.matches[1].str());
        if (!resource) {
            response.status = 404;
            response.set_content("not found", "text/plain");
            return;
        }
        response.set_content(std::move(resource->bytes), resource->content_type);
    });
    m_social.install(http);
    m_store.install(http);
}

int BackEnd::start()
{
    int port = m_options.port;
    if (port == 0)
        port = m_http->bind_to_any_port(m_options.host);
    else if (!m_http->bind_to_port(m_options.host, port))
        port = -1;
    if (port <= 0)
        throw std::runtime_error("cannot listen on " + m_options.host + ":" + std::to_string(m_options.port));
    auto host = m_options.host.find(':') == std::string::npos ? m_options.host : "[" + m_options.host + "]";
    m_base_url = "http://" + host + ":" + std::to_string(port) + "/";
    m_social.set_base_url(m_base_url);
    m_listening_ended = false;
    m_thread = std::thread([this] {
        m_http->serve();
        m_listening_ended = true;
    });
    // stop() before the server runs does nothing, and its join would then hang.
    while (!m_http->is_running() && !m_listening_ended)
        std::this_thread::yield();
    return port;
}

void BackEnd::stop()
{
    if (!m_thread.joinable())
        return;
    m_http->stop();
    m_thread.join();
}

}
