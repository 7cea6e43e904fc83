/*
 * Asks the system for its interfaces on each call, so the answer follows changes; it shows that a
 * link exists, not that the server answers.
 */
#include "platform/net/InterfaceReachability.h"

#include "platform/core/UrlPolicy.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace vx {

InterfaceReachability::InterfaceReachability(std::string server_url)
    : m_server_url(std::move(server_url))
{
}

bool InterfaceReachability::reachable() const
{
    // A server on this machine needs no network, so it counts as reachable even offline.
    if (UrlPolicy::is_loopback_host(UrlPolicy::host_of(m_server_url)))
        return true;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return true; // Unknown: let the request itself find out.
    bool up = false;
    for (ifaddrs* entry = list; entry && !up; entry = entry->ifa_next) {
        unsigned flags = entry->ifa_flags;
        up = entry->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

}
