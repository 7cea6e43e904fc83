#pragma once

#include "platform/vector/Path.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace vx {

// Reads the path data of an SVG <path> ("M 0 0 L 10 0 Q ...") into a path.
class SvgPathData {
public:
    // Appends the commands of `data` to `path`. At a command it cannot read it stops, keeping
    // what came before, and gives the offset of that command; nothing when all was read.
    static std::optional<std::size_t> read(std::string_view data, Path& path);
};

}
