/*
 * Moves sockets between one watcher thread and a set of workers through two lists, m_idle and
 * m_ready, both guarded by m_mutex. adopt() puts a socket in m_idle; watch() polls that list,
 * reads what arrives and hands a connection over once its request is framed; work() serves one
 * request and either returns the connection to m_idle or closes it. An eventfd wakes the watcher
 * when the idle list grows or the pool stops. stop() joins the threads before it closes what is
 * left.
 */
#include "server/ConnectionPool.h"

#include "server/RequestFraming.h"

#include "platform/core/Log.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace vx {

namespace {

constexpr int WATCH_STEP_MS = 50;
// The bound is tested before each read, so the buffer can pass it by up to one 16 KiB chunk less a
// byte.
constexpr std::size_t MAX_GATHERED = RequestFraming::MAX_HEAD_BYTES + RequestFraming::MAX_WAITED_BODY + 4;

// A last word before closing, in the envelope every refusal of the back end has; best effort.
void refuse(int fd, char const* status, std::string const& reason)
{
    auto body = "{\"status\": false, \"error\": \"" + reason + "\"}";
    auto reply = std::string("HTTP/1.1 ") + status
        + "\r\nContent-Type: application/json; charset=utf-8\r\nConnection: close\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n" + body;
    // watch() calls this with m_mutex held, so the send must not block; MSG_NOSIGNAL keeps a
    // client that has gone from raising SIGPIPE in the process.
    [[maybe_unused]] auto sent = send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}

ConnectionPool::ConnectionPool(Clock const& clock, ClientAddress const& addresses, Serve serve)
    : m_clock(clock)
    , m_addresses(addresses)
    , m_serve(std::move(serve))
    , m_wake_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (m_wake_fd < 0)
        throw std::runtime_error("connection pool: no eventfd");
    // Started last, when the members both loops use exist and the eventfd is known to be good.
    m_watcher = std::thread([this] { watch(); });
    for (std::size_t i = 0; i < WORKERS; ++i)
        m_workers.emplace_back([this] { work(); });
}

ConnectionPool::~ConnectionPool()
{
    stop();
    close(m_wake_fd);
}

void ConnectionPool::wake()
{
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_wake_fd, &one, sizeof one);
}

void ConnectionPool::adopt(int fd)
{
    // receive() reads until the socket has no more, which would hang the watcher on a blocking
    // socket.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    Connection connection { fd, ConnectionStream::remote_ip(fd), {}, m_clock.now_ms() };
    {
        std::lock_guard lock(m_mutex);
        // operator[] adds a zero entry for a new address; it is erased below on refusal, so
        // refused clients leave nothing in the map.
        auto& count = m_per_client[connection.client];
        bool room = count < MAX_CONNECTIONS_PER_CLIENT || m_addresses.is_trusted_proxy(connection.client);
        if (!m_stopping && m_open < MAX_CONNECTIONS && room) {
            ++count;
            ++m_open;
            m_idle.push_back(std::move(connection));
            wake();
            return;
        }
        if (count == 0)
            m_per_client.erase(connection.client);
    }
    Log::info("http: refused a connection from " + connection.client + ": too many connections");
    refuse(fd, "503 Service Unavailable", "too many connections from " + connection.client);
    close(fd);
}

// The caller must hold m_mutex and take the connection out of its list itself; this closes the
// socket and gives back its place in both counts.
void ConnectionPool::drop(Connection const& connection)
{
    close(connection.fd);
    auto it = m_per_client.find(connection.client);
    if (it != m_per_client.end() && --it->second == 0)
        m_per_client.erase(it);
    --m_open;
}

bool ConnectionPool::receive(Connection& connection)
{
    char buffer[16 * 1024];
    while (connection.received.size() < MAX_GATHERED) {
        auto got = recv(connection.fd, buffer, sizeof buffer, 0);
        if (got == 0)
            return false;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        // The first byte restarts the clock: since_ms then measures the request, not the idle time
        // before it.
        if (connection.received.empty())
            connection.since_ms = m_clock.now_ms();
        connection.received.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

void ConnectionPool::watch()
{
    std::vector<pollfd> entries;
    while (!m_stopping) {
        // Entry 0 is the wake descriptor, so m_idle[i] belongs to entries[i + 1].
        entries.assign(1, pollfd { m_wake_fd, POLLIN, 0 });
        {
            std::lock_guard lock(m_mutex);
            for (auto const& connection : m_idle)
                entries.push_back({ connection.fd, POLLIN, 0 });
        }
        poll(entries.data(), entries.size(), WATCH_STEP_MS);
        std::uint64_t count = 0;
        // Resets the counter; left unread, it would make the next poll return at once.
        [[maybe_unused]] auto drained = ::read(m_wake_fd, &count, sizeof count);

        std::lock_guard lock(m_mutex);
        auto now = m_clock.now_ms();
        std::vector<Connection> still_idle;
        // Only this thread removes idle connections, so the first entries still match them.
        for (std::size_t i = 0; i < m_idle.size(); ++i) {
            auto& connection = m_idle[i];
            // adopt() and work() may append during the poll. With three idle at the start, entries
            // has 4 elements, and a fourth connection at i = 3 fails 4 < 4 and counts as open,
            // unread.
            bool polled = i + 1 < entries.size();
            bool open = !polled || entries[i + 1].revents == 0 || receive(connection);
            // Framed even without new bytes, since a returned connection may carry a whole next
            // request in its leftover.
            auto [state, fault] = RequestFraming::read(connection.received);
            // A client that has sent its last request and closed its side still gets the answer.
            if (!open && state != RequestFraming::State::Ready) {
                drop(connection);
            } else if (state == RequestFraming::State::TooLarge) {
                refuse(connection.fd, "431 Request Header Fields Too Large",
                    "request head larger than " + std::to_string(RequestFraming::MAX_HEAD_BYTES) + " bytes");
                drop(connection);
            } else if (state == RequestFraming::State::Malformed) {
                refuse(connection.fd, "400 Bad Request", "malformed request: " + fault);
                drop(connection);
            } else if (state == RequestFraming::State::Ready) {
                m_ready.push_back(std::move(connection));
                m_ready_signal.notify_one();
            } else if (connection.received.empty() && now - connection.since_ms > IDLE_TIMEOUT_MS) {
                drop(connection);
            } else if (!connection.received.empty() && now - connection.since_ms > REQUEST_TIMEOUT_MS) {
                refuse(connection.fd, "408 Request Timeout",
                    "the request did not arrive within " + std::to_string(REQUEST_TIMEOUT_MS / 1000) + " s");
                drop(connection);
            } else {
                still_idle.push_back(std::move(connection));
            }
        }
        m_idle = std::move(still_idle);
    }
}

void ConnectionPool::work()
{
    while (true) {
        Connection connection;
        {
            std::unique_lock lock(m_mutex);
            m_ready_signal.wait(lock, [&] { return m_stopping || !m_ready.empty(); });
            if (m_stopping)
                return;
            connection = std::move(m_ready.front());
            m_ready.pop_front();
        }
        // The body shares the time limit of the head: the deadline runs from the first byte of the
        // request.
        ConnectionStream stream(connection.fd, std::move(connection.received), connection.since_ms + REQUEST_TIMEOUT_MS,
            m_clock, m_stopping);
        bool keep = false;
        try {
            keep = m_serve(stream);
        } catch (std::exception const& error) {
            Log::error(std::string("http: serving a request failed: ") + error.what());
        }
        // flush() stands first so that the reply is sent even when the connection will be closed.
        keep = stream.flush() && keep && !stream.broken() && !m_stopping;
        connection.received = stream.leftover();
        connection.since_ms = m_clock.now_ms();
        std::lock_guard lock(m_mutex);
        if (keep) {
            m_idle.push_back(std::move(connection));
            wake();
        } else {
            drop(connection);
        }
    }
}

void ConnectionPool::stop()
{
    // A second call, such as the destructor's after an explicit stop(), finds the watcher joined
    // and returns.
    if (!m_watcher.joinable())
        return;
    {
        // Under the lock, so that no worker misses the signal between its check and its wait.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    wake();
    m_ready_signal.notify_all();
    m_watcher.join();
    for (auto& worker : m_workers)
        worker.join();
    std::lock_guard lock(m_mutex);
    for (auto const& connection : m_idle)
        drop(connection);
    for (auto const& connection : m_ready)
        drop(connection);
    m_idle.clear();
    m_ready.clear();
}

}
