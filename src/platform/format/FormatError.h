#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace vx {

// A width that is not finite, or a precision the number conversion cannot take. position()
// is the byte offset of the offending directive's "%" in the format.
class FormatError : public std::runtime_error {
public:
    FormatError(std::string const& message, std::size_t position)
        : std::runtime_error(message)
        , m_position(position)
    {
    }
    std::size_t position() const { return m_position; }

private:
    std::size_t m_position;
};

}
