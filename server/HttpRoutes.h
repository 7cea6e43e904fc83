#pragma once

#include "server/ServerReply.h"
#include "server/ServerRequest.h"

#include <functional>
#include <string>
#include <vector>

namespace vx {

// Which handler answers which method and decoded path: a route is a whole path, or a prefix
// that answers every longer path under it.
class HttpRoutes {
public:
    using Handler = std::function<void(ServerRequest const&, ServerReply&)>;

    void get(std::string path, Handler handler);
    void post(std::string path, Handler handler);
    // Paths that start with prefix and go on; the request's tail() is what follows it.
    void get_under(std::string prefix, Handler handler);
    void post_under(std::string prefix, Handler handler);
    // The first route for the request (HEAD finds GET's), with its tail set; nullptr when none.
    Handler const* find(ServerRequest& request) const;

private:
    struct Route {
        std::string method;
        std::string path;
        bool prefix;
        Handler handler;
    };

    std::vector<Route> m_routes;
};

}
