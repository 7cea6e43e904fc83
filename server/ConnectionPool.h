#pragma once

#include "server/ClientAddress.h"
#include "server/ConnectionStream.h"

#include "platform/core/Clock.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vx {

// Holds every accepted connection. One thread watches the idle ones and gathers what they send;
// a connection reaches a worker only once a whole request has arrived (or a body that the
// worker reads itself), so idle or trickling clients hold no worker. Connections idle too long,
// requests that take too long to arrive and clients with too many connections are dropped.
class ConnectionPool {
public:
    static constexpr std::size_t MAX_CONNECTIONS = 1024;
    static constexpr std::size_t MAX_CONNECTIONS_PER_CLIENT = 64;
    static constexpr long long IDLE_TIMEOUT_MS = 5 * 1000;
    static constexpr long long REQUEST_TIMEOUT_MS = 10 * 1000;
    static constexpr std::size_t WORKERS = 8;

    // Serves one request from the stream; true to keep the connection for the next.
    using Serve = std::function<bool(ConnectionStream&)>;

    // A trusted proxy's connections carry many clients: the bound per address is not theirs.
    ConnectionPool(Clock const& clock, ClientAddress const& addresses, Serve serve);
    ~ConnectionPool();
    ConnectionPool(ConnectionPool const&) = delete;
    ConnectionPool& operator=(ConnectionPool const&) = delete;

    // Takes over an accepted socket.
    void adopt(int fd);
    // Drops every waiting connection, lets the requests being served finish, and joins.
    void stop();

private:
    struct Connection {
        int fd { -1 };
        std::string client;
        std::string received;
        // Idle since, or the first byte of the request under way arrived at.
        long long since_ms { 0 };
    };

    void watch();
    void work();
    // Reads what has arrived; false once the client has closed its side or the connection failed.
    bool receive(Connection& connection);
    void dispatch_or_keep(Connection connection);
    void drop(Connection const& connection);
    void wake();

    Clock const& m_clock;
    ClientAddress const& m_addresses;
    Serve m_serve;
    std::atomic<bool> m_stopping { false };
    int m_wake_fd { -1 };

    std::mutex m_mutex;
    std::condition_variable m_ready_signal;
    std::vector<Connection> m_idle;
    std::deque<Connection> m_ready;
    std::map<std::string, std::size_t> m_per_client;
    std::size_t m_open { 0 };

    std::thread m_watcher;
    std::vector<std::thread> m_workers;
};

}
