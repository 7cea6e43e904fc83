/*
 * Keeps routes in the order they were added and looks a request up by walking them, so an earlier
 * route wins over a later one that also matches.
 */
#include "server/HttpRoutes.h"

namespace vx {

void HttpRoutes::get(std::string path, Handler handler)
{
    m_routes.push_back({ "GET", std::move(path), false, std::move(handler) });
}

void HttpRoutes::post(std::string path, Handler handler)
{
    m_routes.push_back({ "POST", std::move(path), false, std::move(handler) });
}

void HttpRoutes::get_under(std::string prefix, Handler handler)
{
    m_routes.push_back({ "GET", std::move(prefix), true, std::move(handler) });
}

void HttpRoutes::post_under(std::string prefix, Handler handler)
{
    m_routes.push_back({ "POST", std::move(prefix), true, std::move(handler) });
}

// The result points into m_routes, so adding a route afterwards may leave it dangling.
HttpRoutes::Handler const* HttpRoutes::find(ServerRequest& request) const
{
    auto const& method = request.method() == "HEAD" ? std::string("GET") : request.method();
    auto const& path = request.path();
    for (auto const& route : m_routes) {
        if (route.method != method)
            continue;
        // With prefix /a/, the path /a/b matches and leaves the tail b, while /a/ itself does not
        // match.
        if (route.prefix ? path.size() > route.path.size() && path.starts_with(route.path) : path == route.path) {
            request.set_tail(route.prefix ? path.substr(route.path.size()) : std::string());
            return &route.handler;
        }
    }
    return nullptr;
}

}
