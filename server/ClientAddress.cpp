#include "server/ClientAddress.h"

namespace vx {

static std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

ClientAddress::ClientAddress(std::set<std::string> trusted_proxies)
    : m_trusted(std::move(trusted_proxies))
{
}

std::string ClientAddress::of(std::string const& peer, std::string_view forwarded_for) const
{
    auto client = peer;
    while (is_trusted_proxy(client) && !forwarded_for.empty()) {
        auto comma = forwarded_for.rfind(',');
        auto hop = trimmed(comma == std::string_view::npos ? forwarded_for : forwarded_for.substr(comma + 1));
        forwarded_for = comma == std::string_view::npos ? std::string_view() : forwarded_for.substr(0, comma);
        if (hop.empty())
            break;
        client = hop;
    }
    return client;
}

}
