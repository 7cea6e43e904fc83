#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace vx {

class MainLoop;

// The redirect end of a browser sign-in: listens on 127.0.0.1 at a free port for one request to
// "/callback" and hands its query to the main loop. Anything else is answered 404.
class LoopbackRedirect {
public:
    using Received = std::function<void(std::map<std::string, std::string> const& query)>;

    LoopbackRedirect(MainLoop& loop, Received received);
    ~LoopbackRedirect();
    LoopbackRedirect(LoopbackRedirect const&) = delete;
    LoopbackRedirect& operator=(LoopbackRedirect const&) = delete;

    // "http://127.0.0.1:PORT/callback".
    std::string const& uri() const { return m_uri; }

private:
    MainLoop& m_loop;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_listening_ended { false };
    std::string m_uri;
    // Shared with posted callbacks so a redirect that outlives its listener is dropped.
    std::shared_ptr<Received> m_received;
};

}
