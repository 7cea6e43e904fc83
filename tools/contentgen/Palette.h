#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace vx {

// Template values from a source's colours: each colour KEY gives {KEY} and the shades the art
// uses for shading and outlines, {KEY_dark}, {KEY_line} and {KEY_light}.
class Palette {
public:
    // Throws ContentError naming `where` for a value that is not "#RRGGBB".
    static std::map<std::string, std::string> values(nlohmann::json const& colours, std::string const& where);
};

}
