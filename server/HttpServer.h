#pragma once

#include "server/ClientAddress.h"
#include "server/ServerReply.h"
#include "server/ServerRequest.h"

#include "platform/core/Clock.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vx {

class HttpConnection;

// The back end's HTTP/1.1 server, event-driven on Asio with Beast's parser: a connection costs a
// descriptor and a deadline while it waits, and a thread only while its request is answered, so
// idle and trickling clients hold nothing that others need. Deadlines follow the back end's
// clock, a manual one included.
class HttpServer {
public:
    static constexpr std::size_t MAX_CONNECTIONS = 16384;
    static constexpr std::size_t MAX_CONNECTIONS_PER_CLIENT = 1024;
    // Descriptors kept back from connections: storage, files, and refusing those over the bounds.
    static constexpr std::size_t RESERVED_DESCRIPTORS = 512;
    // Connections over a bound that are still told so; beyond them one is closed unanswered.
    static constexpr std::size_t MAX_REFUSING = 256;
    static constexpr long long IDLE_TIMEOUT_MS = 5 * 1000;
    static constexpr long long REQUEST_TIMEOUT_MS = 10 * 1000;
    // A reply not taken by the client, without progress.
    static constexpr long long WRITE_TIMEOUT_MS = 10 * 1000;
    // How long a connection over a bound has to send its request line before it is refused anyway.
    static constexpr long long REFUSAL_WAIT_MS = 1000;
    // After a refusal, what the client still sends is read and dropped for this long, so that
    // closing with unread bytes does not reset the connection and lose the refusal with it.
    static constexpr long long LINGER_MS = 2 * 1000;
    static constexpr long long SWEEP_MS = 50;
    static constexpr std::size_t THREADS = 8;

    struct Limits {
        // A larger body is refused with 413 and its connection closed.
        std::size_t max_body_bytes;
        // Of a body that is not multipart/form-data, this much and one byte more are kept: enough
        // for its route to see that it is too large, while the rest is read and dropped.
        std::size_t max_form_bytes;
    };
    using Serve = std::function<ServerReply(ServerRequest&)>;

    // A trusted proxy's connections carry many clients: the bound per address is not theirs.
    HttpServer(Clock const& clock, ClientAddress const& addresses, Limits limits, Serve serve);
    ~HttpServer();
    HttpServer(HttpServer const&) = delete;
    HttpServer& operator=(HttpServer const&) = delete;

    // Binds (port 0: any free one) and serves on threads of its own; returns the port. Throws.
    int start(std::string const& host, int port);
    // Drops every waiting connection, lets the requests being answered finish, and joins.
    void stop();

private:
    friend class HttpConnection;

    void accept();
    void adopt(boost::asio::ip::tcp::socket socket);
    void sweep();
    // Called by a connection once, when it has closed.
    void release(HttpConnection const& connection);
    ServerReply answer(ServerRequest& request) const;
    // The connections the descriptors allow, at most MAX_CONNECTIONS.
    static std::size_t connection_bound();

    Clock const& m_clock;
    ClientAddress const& m_addresses;
    Limits m_limits;
    Serve m_serve;
    std::size_t m_max_connections { MAX_CONNECTIONS };

    boost::asio::io_context m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::steady_timer m_sweep_timer;
    boost::asio::steady_timer m_accept_pause;
    std::atomic<bool> m_stopping { false };
    std::vector<std::thread> m_threads;

    std::mutex m_mutex;
    std::unordered_map<HttpConnection const*, std::shared_ptr<HttpConnection>> m_connections;
    std::map<std::string, std::size_t> m_per_client;
    std::size_t m_open { 0 };
    std::size_t m_refusing { 0 };
};

}
