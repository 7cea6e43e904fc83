/*
 * Speaks HTTP over a plain IPv4 socket, for tests that need control over the bytes sent and the
 * life of the connection. Received bytes gather in m_in; reply() cuts one response off its front
 * and leaves the rest for the next call, so several requests can be sent at once and their replies
 * read in order.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

static int port_of(std::string const& base_url)
{
    auto colon = base_url.rfind(':');
    return std::stoi(base_url.substr(colon + 1));
}

RawConnection::RawConnection(std::string const& base_url, std::string const& source)
    : m_fd(socket(AF_INET, SOCK_STREAM, 0))
{
    sockaddr_in from {};
    // The port stays 0, so the system picks a free one; source decides which address the server
    // sees.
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
    // MSG_NOSIGNAL makes a closed connection a false result instead of a SIGPIPE that would end
    // the test process. A partial write is false too.
    return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

void RawConnection::finish_sending()
{
    // Closes only the sending side; replies can still be read.
    shutdown(m_fd, SHUT_WR);
}

// False covers a timeout, an error and the end of the stream alike.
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

// The wait applies to each read, not to the reply as a whole.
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
    // From "HTTP/1.1 413 ..." this takes the three characters after the first space.
    reply.status = std::stoi(reply.head.substr(reply.head.find(' ') + 1, 3));
    std::size_t length = 0;
    for (auto const* name : { "Content-Length: ", "content-length: " }) {
        // Both spellings are 16 characters long. Without the header the length stays 0 and the
        // body is empty.
        if (auto at = reply.head.find(name); at != std::string::npos)
            length = std::stoul(reply.head.substr(at + 16));
    }
    while (m_in.size() < head_end + 4 + length) {
        if (!fill(wait_ms))
            return std::nullopt;
    }
    reply.body = m_in.substr(head_end + 4, length);
    m_in.erase(0, head_end + 4 + length);
    return reply;
}

bool RawConnection::closed_by_server(int wait_ms)
{
    // Drains pending data first. As fill() also stops on a timeout, the peek then decides:
    // readable with 0 bytes means the server closed.
    while (fill(wait_ms)) { }
    pollfd entry { m_fd, POLLIN, 0 };
    char byte;
    return poll(&entry, 1, 0) == 1 && recv(m_fd, &byte, 1, MSG_PEEK) == 0;
}

std::string RawConnection::post(std::string const& path, std::string const& body)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}
