#pragma once

#include <stdexcept>
#include <string>

namespace vx {

// A failure of the graphics system: no window, no GL context, a shader that does not build.
class GfxError : public std::runtime_error {
public:
    explicit GfxError(std::string const& what)
        : std::runtime_error(what)
    {
    }
};

}
