#pragma once

#include "platform/net/Reachability.h"

#include <string>

namespace vx {

// The desktop's answer: reachable when the server host is this machine, or when any network
// interface other than loopback is up and running.
class InterfaceReachability final : public Reachability {
public:
    explicit InterfaceReachability(std::string server_url);

    bool available() const override { return true; }
    void initialize() override { }
    bool reachable() const override;

private:
    std::string m_server_url;
};

}
