/*
 * Accepts connections, counts them against the bounds and keeps them in a map until they are
 * released, while a pool of threads runs one event loop. A repeating sweep hands each connection
 * the clock's time, so a passed deadline is noticed in steps of about SWEEP_MS. m_mutex guards the
 * map and the counts, which adopt() raises and release() lowers. On stopping, the sweep goes on
 * until the map is empty; only then can the loop run out of work and the threads end.
 */
#include "server/HttpServer.h"

#include "server/HttpConnection.h"

#include "platform/core/Log.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/strand.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>

namespace vx {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

HttpServer::HttpServer(Clock const& clock, ClientAddress const& addresses, Limits limits, Serve serve)
    : m_clock(clock)
    , m_addresses(addresses)
    , m_limits(limits)
    , m_serve(std::move(serve))
    , m_acceptor(m_io)
    , m_sweep_timer(m_io)
    , m_accept_pause(m_io)
{
}

HttpServer::~HttpServer()
{
    stop();
}

std::size_t HttpServer::connection_bound()
{
    rlimit descriptors {};
    if (getrlimit(RLIMIT_NOFILE, &descriptors) != 0 || descriptors.rlim_cur == RLIM_INFINITY)
        return MAX_CONNECTIONS;
    // A limit of 4096 leaves 4096 - 512 = 3584 connections; one of 600 is too small for the full
    // reserve and is halved to 300.
    auto usable = descriptors.rlim_cur > RESERVED_DESCRIPTORS * 2 ? descriptors.rlim_cur - RESERVED_DESCRIPTORS
                                                                  : descriptors.rlim_cur / 2;
    return std::min<std::size_t>(MAX_CONNECTIONS, usable);
}

int HttpServer::start(std::string const& host, int port)
{
    try {
        tcp::endpoint endpoint(asio::ip::make_address(host), static_cast<unsigned short>(port));
        m_acceptor.open(endpoint.protocol());
        m_acceptor.set_option(tcp::acceptor::reuse_address(true));
        m_acceptor.bind(endpoint);
        m_acceptor.listen(asio::socket_base::max_listen_connections);
    } catch (boost::system::system_error const& error) {
        m_acceptor.close();
        throw std::runtime_error(
            "cannot listen on " + host + ":" + std::to_string(port) + ": " + error.code().message());
    }
    m_max_connections = connection_bound();
    m_stopping = false;
    accept();
    sweep();
    // run() returns as soon as there is no work, so accept() and sweep() must have queued theirs
    // before the threads start.
    for (std::size_t i = 0; i < THREADS; ++i)
        m_threads.emplace_back([this] { m_io.run(); });
    return m_acceptor.local_endpoint().port();
}

void HttpServer::accept()
{
    m_acceptor.async_accept(asio::make_strand(m_io), [this](boost::system::error_code error, tcp::socket socket) {
        if (m_stopping || error == asio::error::operation_aborted)
            return;
        if (!error) {
            adopt(std::move(socket));
            return accept();
        }
        // Out of descriptors: what waits in the backlog is taken once some are free again.
        Log::error("http: accepting failed: " + error.message());
        m_accept_pause.expires_after(std::chrono::milliseconds(SWEEP_MS));
        m_accept_pause.async_wait([this](boost::system::error_code) {
            if (!m_stopping)
                accept();
        });
    });
}

void HttpServer::adopt(tcp::socket socket)
{
    boost::system::error_code error;
    auto peer = socket.remote_endpoint(error).address().to_string();
    if (error)
        return;
    socket.set_option(tcp::no_delay(true), error);
    std::string refusal;
    std::lock_guard lock(m_mutex);
    auto& count = m_per_client[peer];
    if (m_open >= m_max_connections)
        refusal = "too many connections";
    else if (count >= MAX_CONNECTIONS_PER_CLIENT && !m_addresses.is_trusted_proxy(peer))
        refusal = "too many connections from " + peer;
    if (!refusal.empty()) {
        // The lookup above may have added a zero entry for this peer; it is removed so that
        // refused addresses do not pile up in the map.
        if (count == 0)
            m_per_client.erase(peer);
        if (m_refusing >= MAX_REFUSING) {
            Log::info("http: closed a connection from " + peer + " unanswered: " + refusal);
            return;
        }
        ++m_refusing;
    } else {
        ++count;
        ++m_open;
    }
    auto connection = std::make_shared<HttpConnection>(*this, std::move(socket), peer, refusal);
    // Entered before start() and under the lock, so that release() finds the entry however soon
    // the connection closes.
    m_connections.emplace(connection.get(), connection);
    connection->start();
}

void HttpServer::release(HttpConnection const& connection)
{
    std::lock_guard lock(m_mutex);
    if (connection.refusing()) {
        --m_refusing;
    } else {
        auto it = m_per_client.find(connection.peer());
        if (it != m_per_client.end() && --it->second == 0)
            m_per_client.erase(it);
        --m_open;
    }
    // Drops the server's reference, so a caller that goes on using the connection must hold one
    // itself.
    m_connections.erase(&connection);
}

void HttpServer::sweep()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping && m_connections.empty())
            return;
        auto now = m_clock.now_ms();
        // Called with m_mutex held, so notify_if_due() must not call release() directly: the mutex
        // is not recursive.
        for (auto const& [key, connection] : m_connections)
            connection->notify_if_due(now);
    }
    m_sweep_timer.expires_after(std::chrono::milliseconds(SWEEP_MS));
    m_sweep_timer.async_wait([this](boost::system::error_code) { sweep(); });
}

ServerReply HttpServer::answer(ServerRequest& request) const
{
    try {
        return m_serve(request);
    } catch (std::exception const& error) {
        Log::error(std::string("http: serving a request failed: ") + error.what());
    }
    ServerReply reply;
    reply.status = 500;
    reply.set_content(R"({"status": false, "error": "internal error"})", "application/json; charset=utf-8");
    return reply;
}

// Waits for the threads, so it must not be called from one of them. A second call, or one without
// a successful start(), finds no threads and returns.
void HttpServer::stop()
{
    if (m_threads.empty())
        return;
    asio::post(m_io, [this] {
        m_stopping = true;
        boost::system::error_code ignored;
        m_acceptor.close(ignored);
        m_accept_pause.cancel();
        std::lock_guard lock(m_mutex);
        for (auto const& [key, connection] : m_connections)
            connection->stop();
    });
    for (auto& thread : m_threads)
        thread.join();
    m_threads.clear();
    // A loop that ran out of work stays stopped until restart(); without it the threads of a later
    // start() would return at once.
    m_io.restart();
}

}
