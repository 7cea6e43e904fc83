#include "server/BackEnd.h"

#include "server/HttpServer.h"
#include "server/Manifest.h"
#include "server/PostgresStorage.h"
#include "server/SessionKey.h"
#include "server/SqliteStorage.h"

#include "platform/core/Log.h"

namespace vx {

static std::filesystem::path prepared_data_folder(std::filesystem::path const& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder))
        throw StorageError("data folder " + folder.string() + " cannot be made: " + error.message());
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

static void send_json(httplib::Response& response, int status, nlohmann::json const& body)
{
    response.status = status;
    response.set_content(
        body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json; charset=utf-8");
}

BackEnd::BackEnd(ServerOptions const& options, Calendar const& calendar, Clock const& clock)
    : m_options(options)
    , m_content(options.content)
    , m_catalogue(m_content)
    , m_storage(opened_storage(options))
    , m_sessions(*m_storage, SessionKey::load(session_key_file(options)))
    , m_game(*m_storage, m_catalogue, m_sessions, calendar)
    , m_resources(m_content)
    , m_social(SocialSeed::load(options.seed), options.data / "photos", *m_storage, clock)
    , m_http(std::make_unique<HttpServer>(clock))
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
    http.set_exception_handler([](httplib::Request const& request, httplib::Response& response, std::exception_ptr) {
        Log::error("http: " + request.path + ": a handler failed");
        send_json(response, 500, { { "status", false }, { "error", "internal error" } });
    });

    http.Get("/game/config_stream/version", [this](httplib::Request const&, httplib::Response& response) {
        send_json(response, 200, Manifest::build(m_content));
    });
    http.Post(R"(/game/(.+))", [this](httplib::Request const& request, httplib::Response& response) {
        auto endpoint = request.matches[1].str();
        send_json(response, GameApi::is_endpoint(endpoint) ? 200 : 404, m_game.call(endpoint, request.body));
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
