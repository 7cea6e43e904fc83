/*
 * Lets httplib read and write a connection's socket through two buffers, with waits that are
 * bounded in time. read() hands out bytes received ahead before it touches the socket, and flushes
 * gathered output before waiting for more. write() gathers until the buffer is large, and flush()
 * does the sending. The first failure sets m_broken, which is not reset, so the owner knows to
 * close the connection.
 */
#include "server/ConnectionStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vx {

namespace {

// Polls in short steps so that the deadline follows the back end's clock, a manual one included.
constexpr long long POLL_STEP_MS = 50;

// For a family other than IPv4 or IPv6 the ip comes out empty and the port keeps its value.
void address_of(sockaddr_storage const& address, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        auto const& v4 = reinterpret_cast<sockaddr_in const&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        auto const& v6 = reinterpret_cast<sockaddr_in6 const&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// httplib announces "Keep-Alive: timeout=5, max=5" on every reply, yet a connection here serves
// any number of requests: the count comes out, so that the header says what the server does.
void drop_keep_alive_count(std::string& out)
{
    if (!out.starts_with("HTTP/1."))
        return;
    auto head_end = out.find("\r\n\r\n");
    auto header = out.find("\r\nKeep-Alive: ");
    if (header == std::string::npos || header > head_end)
        return;
    // Turns "Keep-Alive: timeout=5, max=5" into "Keep-Alive: timeout=5". The + 2 steps over the
    // line break that begins the match, so the search finds the end of this line.
    auto line_end = out.find("\r\n", header + 2);
    auto count = out.find(", max=", header);
    if (count < line_end)
        out.erase(count, line_end - count);
}

}

ConnectionStream::ConnectionStream(
    int fd, std::string received, long long deadline_ms, Clock const& clock, std::atomic<bool> const& stopping)
    : m_fd(fd)
    , m_in(std::move(received))
    , m_deadline_ms(deadline_ms)
    , m_clock(clock)
    , m_stopping(stopping)
{
}

bool ConnectionStream::wait_for(short events, long long until_ms) const
{
    // A reply under way is finished while the server stops; a request not yet read is not.
    while (events != POLLIN || !m_stopping) {
        auto left = until_ms - m_clock.now_ms();
        if (left <= 0)
            return false;
        pollfd entry { m_fd, events, 0 };
        // Waiting at most 50 ms at a time means the clock and m_stopping are looked at again soon
        // after they change.
        auto ready = poll(&entry, 1, static_cast<int>(std::min(left, POLL_STEP_MS)));
        // Errors and hang-ups also count as ready; the recv or send that follows reports them.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return false;
}

bool ConnectionStream::is_readable() const
{
    return m_in_used < m_in.size() || wait_for(POLLIN, m_deadline_ms);
}

bool ConnectionStream::is_writable() const
{
    // Writes are gathered and wait in flush().
    return !m_broken;
}

ssize_t ConnectionStream::read(char* ptr, size_t size)
{
    if (m_in_used == m_in.size()) {
        if (!flush())
            return -1;
        m_in.clear();
        m_in_used = 0;
        char buffer[16 * 1024];
        ssize_t got = -1;
        while (got < 0) {
            if (!wait_for(POLLIN, m_deadline_ms)) {
                m_broken = true;
                return -1;
            }
            got = recv(m_fd, buffer, sizeof buffer, 0);
            if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                m_broken = true;
                return -1;
            }
        }
        // The client closed its side. 0 is end of input to httplib, and the broken mark keeps the
        // connection from being reused.
        if (got == 0) {
            m_broken = true;
            return 0;
        }
        m_in.assign(buffer, static_cast<std::size_t>(got));
    }
    auto count = std::min(size, m_in.size() - m_in_used);
    std::memcpy(ptr, m_in.data() + m_in_used, count);
    // Bytes beyond size stay in m_in for the next read, or for leftover() when the request ends
    // here.
    m_in_used += count;
    return static_cast<ssize_t>(count);
}

ssize_t ConnectionStream::write(char const* ptr, size_t size)
{
    m_out.append(ptr, size);
    if (m_out.size() >= FLUSH_BYTES && !flush())
        return -1;
    return static_cast<ssize_t>(size);
}

bool ConnectionStream::flush()
{
    drop_keep_alive_count(m_out);
    std::size_t sent = 0;
    while (sent < m_out.size() && !m_broken) {
        // The socket is tried first and waited for only when it is full. The time-out starts anew
        // at each wait, so it limits a stall and not the whole reply.
        auto count = send(m_fd, m_out.data() + sent, m_out.size() - sent, MSG_NOSIGNAL);
        if (count > 0)
            sent += static_cast<std::size_t>(count);
        else if ((count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            || !wait_for(POLLOUT, m_clock.now_ms() + WRITE_TIMEOUT_MS))
            m_broken = true;
    }
    // Emptied on failure too, as a broken connection sends nothing more.
    m_out.clear();
    return !m_broken;
}

// Empty when the peer address cannot be read; the pool then counts such sockets under one empty
// name.
std::string ConnectionStream::remote_ip(int fd)
{
    std::string ip;
    int port = 0;
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        address_of(address, ip, port);
    return ip;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    if (getpeername(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        address_of(address, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    if (getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        address_of(address, ip, port);
}

}
