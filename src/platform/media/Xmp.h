#pragma once

#include <string>

namespace vx {

// The XMP packet that carries a picture's text description (dc:description), which screen
// readers and galleries read.
class Xmp {
public:
    static std::string description_packet(std::string const& description);
};

}
