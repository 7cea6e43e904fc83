#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vx {
class MainLoop;
}

// The automation channel's connection: a TCP listener on a loopback address that reads one
// request per line and hands each, on the main loop, to `handle`, whose answer goes back as one
// line. Several clients may be connected at once (a test driver and a sign-in helper); each
// gets its own answers.
class ControlSocket {
public:
    using Answer = std::function<void(std::string const& line)>;
    using Handler = std::function<void(std::string const& line, Answer answer)>;

    // A request line longer than this closes the connection.
    static constexpr std::size_t MAX_LINE = 1 << 20;

    // `address` is "HOST:PORT" with a loopback IPv4 host (port 0: any free one). Throws
    // std::invalid_argument for another host, std::runtime_error when it cannot listen.
    ControlSocket(vx::MainLoop& loop, std::string const& address, Handler handler);
    ~ControlSocket();
    ControlSocket(ControlSocket const&) = delete;
    ControlSocket& operator=(ControlSocket const&) = delete;

    // "127.0.0.1:PORT" as bound.
    std::string const& address() const { return m_address; }

private:
    struct Connection;

    void serve();
    void read_lines(std::shared_ptr<Connection> const& connection);

    vx::MainLoop& m_loop;
    Handler m_handler;
    int m_listener { -1 };
    std::string m_address;
    std::mutex m_mutex;
    // The clients' connections and readers, so that closing can wake and join them.
    std::vector<std::shared_ptr<Connection>> m_connections;
    std::vector<std::thread> m_readers;
    bool m_closing { false };
    std::thread m_thread;
    // Cleared when the socket goes, so posted requests that run later do nothing.
    std::shared_ptr<bool> m_alive;
};
