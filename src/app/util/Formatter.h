#pragma once

#include "app/util/FormatValue.h"

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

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

// printf-style formatting over script-like values: %[N$][flags][width][.precision]letter with
// the letters s c b o x X u i d f F e E g G z v. Anything that is not a complete directive
// stays in the text as written; replaced text is never scanned again.
class Formatter {
public:
    // Widths and zero-filled digit counts above this are refused: formats arrive with the
    // translations, and one stray "%999999999s" must not take the app's memory.
    static constexpr double MAX_WIDTH = 1 << 20;

    static std::string format(std::string_view format, std::span<FormatValue const> values);
};
