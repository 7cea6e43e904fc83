#pragma once

namespace vx {

// Whether the network can be reached. Where the device has no such service, available() is false
// and callers skip the check.
class Reachability {
public:
    virtual ~Reachability() = default;
    virtual bool available() const = 0;
    virtual void initialize() = 0;
    virtual bool reachable() const = 0;
};

}
