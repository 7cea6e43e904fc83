#pragma once

#include "platform/format/FormatError.h"
#include "platform/format/FormatValue.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vx {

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

}
