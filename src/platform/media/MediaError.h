#pragma once

#include <stdexcept>

namespace vx {

// A picture or animation that cannot be encoded, decoded or made to fit: the message says what
// and where.
class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}
