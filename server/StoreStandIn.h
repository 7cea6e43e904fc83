#pragma once

#include "server/Calendar.h"
#include "server/Catalogue.h"
#include "server/HttpRoutes.h"

#include <string>

namespace vx {

// The phone's store as the app meets it on every simulated platform: it sells the coin packs of
// the catalogue and answers each sale with a receipt signed with the store's own key, which the
// game server checks before it pays out. Nobody is charged; whoever asks is sold to, as in a
// store's test sandbox.
class StoreStandIn {
public:
    StoreStandIn(Catalogue const& catalogue, Calendar const& calendar, std::string key);

    // Adds the routes under "/store/".
    void install(HttpRoutes& routes);

private:
    void purchase(ServerRequest const& request, ServerReply& response);

    Catalogue const& m_catalogue;
    Calendar const& m_calendar;
    std::string m_key;
};

}
