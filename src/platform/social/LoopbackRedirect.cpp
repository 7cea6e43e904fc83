/*
 * Runs a small HTTP server on its own thread and passes the redirect's query to the main loop. The
 * port is bound before the thread starts, so uri() is final once the constructor returns. The
 * handler holds the callback only weakly, which lets destruction cancel redirects still queued.
 */
#include "platform/social/LoopbackRedirect.h"

#include "platform/core/MainLoop.h"

#include <httplib.h>

#include <stdexcept>

namespace vx {

LoopbackRedirect::LoopbackRedirect(MainLoop& loop, Received received)
    : m_loop(loop)
    , m_server(std::make_unique<httplib::Server>())
    , m_received(std::make_shared<Received>(std::move(received)))
{
    std::weak_ptr<Received> target = m_received;
    m_server->Get("/callback", [this, target](httplib::Request const& request, httplib::Response& response) {
        std::map<std::string, std::string> query;
        // emplace keeps the first value when a name is repeated.
        for (auto const& [name, value] : request.params)
            query.emplace(name, value);
        m_loop.post([target, query] {
            // The locked pointer keeps the callback alive even if running it destroys this
            // listener.
            if (auto live = target.lock(); live && *live)
                (*live)(query);
        });
        response.set_content("<!doctype html><meta charset=utf-8><title>Vexamo</title>"
                             "<p>Done. You can go back to Vexamo now.</p>",
            "text/html; charset=utf-8");
    });
    int port = m_server->bind_to_any_port("127.0.0.1");
    if (port <= 0)
        throw std::runtime_error("sign-in: cannot listen on a loopback port for the redirect");
    m_uri = "http://127.0.0.1:" + std::to_string(port) + "/callback";
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_listening_ended = true;
    });
    // stop() before the server runs does nothing, and the destructor's join would then hang.
    while (!m_server->is_running() && !m_listening_ended)
        std::this_thread::yield();
}

LoopbackRedirect::~LoopbackRedirect()
{
    m_received.reset();
    m_server->stop();
    // The callback runs on the loop, not on this thread, so it may destroy the listener without
    // the thread joining itself.
    m_thread.join();
}

}
