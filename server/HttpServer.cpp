#include "server/HttpServer.h"

#include <sys/socket.h>

namespace vx {

namespace {

// Runs each accepted socket's hand-over on the accepting thread: adopting one is quick.
class HandOver final : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override { }
};

}

HttpServer::HttpServer(Clock const& clock, ClientAddress const& addresses)
    : m_pool(clock, addresses, [this](ConnectionStream& stream) { return serve_one(stream); })
{
    new_task_queue = [] { return new HandOver; };
}

bool HttpServer::serve()
{
    // httplib listens with a backlog of 5: a burst of connections beyond it has its SYNs dropped
    // and waits a second for the retry. Listening again only lengthens the queue.
    ::listen(svr_sock_, SOMAXCONN);
    auto served = listen_after_bind();
    m_pool.stop();
    return served;
}

bool HttpServer::process_and_close_socket(socket_t sock)
{
    m_pool.adopt(sock);
    return true;
}

bool HttpServer::serve_one(ConnectionStream& stream)
{
    bool closed = false;
    auto served = process_request(stream, false, closed, [](httplib::Request&) {});
    return served && !closed;
}

}
