/*
 * Finds the client's address by walking the forwarded list from right to left for as long as the
 * address in hand is a trusted proxy.
 */
#include "server/ClientAddress.h"

#include "server/RequestFraming.h"

namespace vx {

ClientAddress::ClientAddress(std::set<std::string> trusted_proxies)
    : m_trusted(std::move(trusted_proxies))
{
}

std::string ClientAddress::of(std::string const& peer, std::string_view forwarded_for) const
{
    auto client = peer;
    while (is_trusted_proxy(client) && !forwarded_for.empty()) {
        auto comma = forwarded_for.rfind(',');
        auto hop = RequestFraming::trimmed(
            comma == std::string_view::npos ? forwarded_for : forwarded_for.substr(comma + 1));
        forwarded_for = comma == std::string_view::npos ? std::string_view() : forwarded_for.substr(0, comma);
        // An empty hop ends the walk, and the last address reached stays the answer.
        if (hop.empty())
            break;
        client = hop;
    }
    return client;
}

}
