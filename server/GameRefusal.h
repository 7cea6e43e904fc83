#pragma once

#include <stdexcept>

namespace vx {

// A call the game rules turn down; its text goes back in the reply's envelope.
class GameRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}
