#pragma once

#include <stdexcept>
#include <string>

namespace vx {

// A document that cannot be drawn at all; line is 0 when no place in the text applies.
class SvgError : public std::runtime_error {
public:
    SvgError(int line, std::string const& problem)
        : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + problem : problem)
        , m_line(line)
    {
    }

    int line() const { return m_line; }

private:
    int m_line;
};

}
