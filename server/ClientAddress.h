#pragma once

#include <set>
#include <string>
#include <string_view>

namespace vx {

// Who a request comes from. Behind a load balancer every connection comes from the balancer, so
// the address it forwards ("X-Forwarded-For") is taken, but only from a proxy the deployment
// names: anyone else could write any address there.
class ClientAddress {
public:
    explicit ClientAddress(std::set<std::string> trusted_proxies = {});

    bool is_trusted_proxy(std::string const& address) const { return m_trusted.contains(address); }
    // peer: the connection's address; forwarded_for: the header's value, empty when absent. The
    // client is the last address that is not one of our proxies, read from the right.
    std::string of(std::string const& peer, std::string_view forwarded_for) const;

private:
    std::set<std::string> m_trusted;
};

}
