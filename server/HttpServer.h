#pragma once

#include "server/ConnectionPool.h"

#include <httplib.h>

namespace vx {

// httplib's routing and request parsing over connections of our own pool: a worker serves a
// connection only while it has a request to answer, never while it sits idle.
class HttpServer final : public httplib::Server {
public:
    HttpServer(Clock const& clock, ClientAddress const& addresses);

    // Serves until stop(), then lets the requests under way finish.
    bool serve();

private:
    bool process_and_close_socket(socket_t sock) override;
    bool serve_one(ConnectionStream& stream);

    ConnectionPool m_pool;
};

}
