/*
 * Accepts TCP connections on a loopback address and passes each text line received to a handler on
 * the main loop, which can answer on the same connection. One thread accepts and every connection
 * has a reader thread that posts its lines to the loop. m_mutex guards the connection list and the
 * closing flag, while each connection's own mutex keeps its descriptor from being closed during a
 * send. Destruction wakes all these threads and joins them.
 */
#include "ControlSocket.h"

#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>

// Shared by the list, the reader and any answer still to come, so it can outlive its descriptor.
// Once open is false, fd must not be used, as the system may have given that number to something
// else.
struct ControlSocket::Connection {
    int fd;
    std::mutex mutex;
    bool open { true };

    void send(std::string const& line)
    {
        // Held for the whole line, so answers from different threads do not mix.
        std::lock_guard lock(mutex);
        if (!open)
            return;
        auto text = line + "\n";
        std::size_t sent = 0;
        while (sent < text.size()) {
            // May take only part of the text: if 4 of 10 bytes go out, the next round starts at
            // byte 4. MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE, which
            // would by default end the process.
            auto written = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (written <= 0) {
                if (written < 0 && errno == EINTR)
                    continue;
                return;
            }
            sent += static_cast<std::size_t>(written);
        }
    }
    bool is_open()
    {
        std::lock_guard lock(mutex);
        return open;
    }
    // Wakes a reader blocked on the connection.
    void shut_down()
    {
        // Leaves the descriptor open because the reader may still be inside recv; the reader
        // closes it once it has woken.
        std::lock_guard lock(mutex);
        if (open)
            ::shutdown(fd, SHUT_RDWR);
    }
    void close()
    {
        std::lock_guard lock(mutex);
        if (open)
            ::close(fd);
        open = false;
    }
};

namespace {

sockaddr_in loopback_address(std::string const& address)
{
    auto colon = address.rfind(':');
    if (colon == std::string::npos)
        throw std::invalid_argument("--control: expected HOST:PORT, got \"" + address + "\"");
    auto host = address.substr(0, colon);
    auto port_text = address.substr(colon + 1);
    sockaddr_in socket_address {};
    socket_address.sin_family = AF_INET;
    if (host == "localhost")
        host = "127.0.0.1";
    if (inet_pton(AF_INET, host.c_str(), &socket_address.sin_addr) != 1
        || (ntohl(socket_address.sin_addr.s_addr) >> 24) != 127)
        throw std::invalid_argument("--control: the host must be a loopback IPv4 address, got \"" + host + "\"");
    // Length and digits are checked first so that std::stoi cannot throw; 70000 gets that far and
    // fails the range test.
    if (port_text.empty() || port_text.size() > 5 || port_text.find_first_not_of("0123456789") != std::string::npos
        || std::stoi(port_text) > 65535)
        throw std::invalid_argument("--control: the port must be 0 to 65535, got \"" + port_text + "\"");
    socket_address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(port_text)));
    return socket_address;
}

}

ControlSocket::ControlSocket(vx::MainLoop& loop, std::string const& address, Handler handler)
    : m_loop(loop)
    , m_handler(std::move(handler))
    , m_alive(std::make_shared<bool>(true))
{
    auto socket_address = loopback_address(address);
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        throw std::runtime_error(std::string("--control: no socket: ") + std::strerror(errno));
    int yes = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The socket API takes the IPv4 address through its generic type.
    auto* generic = reinterpret_cast<sockaddr*>(&socket_address);
    if (::bind(m_listener, generic, sizeof socket_address) != 0 || ::listen(m_listener, 4) != 0) {
        // The error text is taken before close, which may change errno. The descriptor is closed
        // by hand because a constructor that throws gets no destructor call.
        auto reason = std::string(std::strerror(errno));
        ::close(m_listener);
        throw std::runtime_error("--control: cannot listen on " + address + ": " + reason);
    }
    socklen_t length = sizeof socket_address;
    // Reads back the bound address, so m_address shows the real port when 0 was asked for.
    getsockname(m_listener, generic, &length);
    char host[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &socket_address.sin_addr, host, sizeof host);
    m_address = std::string(host) + ":" + std::to_string(ntohs(socket_address.sin_port));
    m_thread = std::thread([this] { serve(); });
}

ControlSocket::~ControlSocket()
{
    *m_alive = false;
    {
        // Under this lock a new connection is either already listed and shut down here, or serve
        // sees m_closing and closes it itself.
        std::lock_guard lock(m_mutex);
        m_closing = true;
        for (auto const& connection : m_connections)
            connection->shut_down();
    }
    ::shutdown(m_listener, SHUT_RDWR);
    ::close(m_listener);
    // Joined before the readers: once serve has ended, m_readers can no longer grow.
    m_thread.join();
    for (auto& reader : m_readers)
        reader.join();
}

void ControlSocket::serve()
{
    while (true) {
        int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // An interrupted wait or a client that left early is no reason to stop; other errors,
            // including the listener being shut down, end the thread.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        auto connection = std::make_shared<Connection>(fd);
        std::lock_guard lock(m_mutex);
        if (m_closing) {
            connection->close();
            return;
        }
        std::erase_if(m_connections, [](auto const& old) { return !old->is_open(); });
        m_connections.push_back(connection);
        m_readers.emplace_back([this, connection] {
            read_lines(connection);
            connection->close();
        });
    }
}

// TCP keeps no line boundaries, so bytes gather in pending: "a\nb" followed by "c\n" yields "a"
// and then "bc". An unfinished line is dropped when the peer closes.
void ControlSocket::read_lines(std::shared_ptr<Connection> const& connection)
{
    std::string pending;
    char buffer[4096];
    while (true) {
        auto got = ::recv(connection->fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            auto line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // The weak reference lets a line still queued after destruction be skipped, provided
            // the object is destroyed on the loop's thread. An answer given after the connection
            // has closed is ignored by send.
            m_loop.post([this, alive = std::weak_ptr<bool>(m_alive), connection, line] {
                if (alive.lock())
                    m_handler(line, [connection](std::string const& answer) { connection->send(answer); });
            });
        }
        // Measured after the complete lines are taken out, so the limit applies to the unfinished
        // rest.
        if (pending.size() > MAX_LINE) {
            vx::Log::warning("control: a request line over " + std::to_string(MAX_LINE) + " bytes; closing");
            return;
        }
    }
}
