/*
 * Speaks to the server over a plain blocking socket, so that a test decides which bytes go out and
 * when. Incoming bytes pass through fill() into m_in; reply() cuts one whole reply off its front
 * and leaves the rest for the next call. Whether the server has read what was sent is learned from
 * the kernel's socket table, not from the server.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

static int port_of(std::string const& base_url)
{
    auto colon = base_url.rfind(':');
    return std::stoi(base_url.substr(colon + 1));
}

RawConnection::RawConnection(std::string const& base_url, std::string const& source)
    : m_fd(socket(AF_INET, SOCK_STREAM, 0))
{
    // The port stays 0, so the kernel picks a free one when binding to the source address.
    sockaddr_in from {};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port_of(base_url)));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0
        || connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
        throw std::runtime_error("cannot connect from " + source + " to " + base_url);
}

RawConnection::~RawConnection()
{
    close(m_fd);
}

bool RawConnection::send(std::string const& bytes)
{
    // MSG_NOSIGNAL turns a write to a closed connection into a false result; otherwise SIGPIPE
    // would end the test program.
    return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

void RawConnection::finish_sending()
{
    shutdown(m_fd, SHUT_WR);
}

// The bytes waiting in the server's end of this connection, from the kernel's table of TCP
// sockets; -1 when it is not listed.
static long unread_at_server(sockaddr_in const& client, sockaddr_in const& server)
{
    char local[32];
    char remote[32];
    std::snprintf(local, sizeof local, "%08X:%04X", server.sin_addr.s_addr, ntohs(server.sin_port));
    std::snprintf(remote, sizeof remote, "%08X:%04X", client.sin_addr.s_addr, ntohs(client.sin_port));
    std::ifstream table("/proc/net/tcp");
    std::string slot, at, peer, state, queues;
    std::getline(table, slot);
    while (table >> slot >> at >> peer >> state >> queues) {
        // A loopback connection has a row for each end; the server's is the one with its address
        // in the local column. The queues column is sent:received in hex, so 00000000:0000001A
        // means 26 bytes unread.
        if (at == local && peer == remote)
            return std::stol(queues.substr(queues.find(':') + 1), nullptr, 16);
        std::getline(table, slot);
    }
    return -1;
}

bool RawConnection::taken_by_server(int wait_ms) const
{
    sockaddr_in client {};
    sockaddr_in server {};
    socklen_t size = sizeof client;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&client), &size);
    size = sizeof server;
    getpeername(m_fd, reinterpret_cast<sockaddr*>(&server), &size);
    for (int waited = 0; waited < wait_ms; ++waited) {
        // A missing row gives -1, which is not taken for an empty queue; the wait goes on.
        if (unread_at_server(client, server) == 0)
            return true;
        poll(nullptr, 0, 1);
    }
    return false;
}

bool RawConnection::fill(int wait_ms)
{
    pollfd entry { m_fd, POLLIN, 0 };
    if (poll(&entry, 1, wait_ms) <= 0)
        return false;
    char buffer[4096];
    auto got = recv(m_fd, buffer, sizeof buffer, 0);
    if (got <= 0)
        return false;
    m_in.append(buffer, static_cast<std::size_t>(got));
    return true;
}

std::optional<RawConnection::Reply> RawConnection::reply(int wait_ms)
{
    auto head_end = m_in.find("\r\n\r\n");
    while (head_end == std::string::npos) {
        if (!fill(wait_ms))
            return std::nullopt;
        head_end = m_in.find("\r\n\r\n");
    }
    Reply reply;
    reply.head = m_in.substr(0, head_end + 4);
    reply.status = std::stoi(reply.head.substr(reply.head.find(' ') + 1, 3));
    std::size_t length = 0;
    // Both spellings are 16 characters long, hence the fixed offset. With neither present the body
    // is taken as empty.
    for (auto const* name : { "Content-Length: ", "content-length: " }) {
        if (auto at = reply.head.find(name); at != std::string::npos)
            length = std::stoul(reply.head.substr(at + 16));
    }
    while (m_in.size() < head_end + 4 + length) {
        if (!fill(wait_ms))
            return std::nullopt;
    }
    reply.body = m_in.substr(head_end + 4, length);
    // Removes exactly one reply, so a pipelined one behind it stays at the front.
    m_in.erase(0, head_end + 4 + length);
    return reply;
}

bool RawConnection::closed_by_server(int wait_ms)
{
    while (fill(wait_ms)) { }
    // fill() fails alike on a timeout and on a close. Only a closed connection is readable at once
    // and yields 0 bytes.
    pollfd entry { m_fd, POLLIN, 0 };
    char byte;
    return poll(&entry, 1, 0) == 1 && recv(m_fd, &byte, 1, MSG_PEEK) == 0;
}

std::string RawConnection::post(std::string const& path, std::string const& body)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}
