#pragma once

#include <stdexcept>
#include <string>

namespace vx {

// A font could not be found or loaded; the message names the font or the call that failed.
class TextError : public std::runtime_error {
public:
    explicit TextError(std::string const& what)
        : std::runtime_error("text: " + what)
    {
    }
};

}
