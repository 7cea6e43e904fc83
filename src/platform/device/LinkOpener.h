#pragma once

#include <string>

namespace vx {

// Hands an address to whichever app on the device handles its scheme.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // False when nothing could take it.
    virtual bool open(std::string const& url) = 0;
};

}
