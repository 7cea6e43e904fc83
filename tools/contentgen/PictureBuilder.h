#pragma once

#include "tools/contentgen/Template.h"

#include "platform/codec/Bitmap.h"

#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace vx {

// Interface pictures drawn from a template and an optional icon. An entry of a picture list:
//   {"name", "template", "w", "h", "colours": {...}, "icon": NAME, "icon_size": 0.6, "params": {...}}
// The template gets {w}, {h}, {cx}, {cy}, {r} (half the shorter side), the colours' values,
// the params, and {icon}: the icon's art, drawn in a box from -50 to 50, placed by the template
// with {icon_x} {icon_y} and scaled by {icon_s}.
class PictureBuilder {
public:
    explicit PictureBuilder(std::filesystem::path root)
        : m_root(std::move(root))
    {
    }

    Bitmap draw(nlohmann::json const& entry, std::string const& where);
    // The expanded document, for callers that draw it themselves.
    std::string document(nlohmann::json const& entry, std::string const& where);

private:
    Template const& load(std::string const& folder, std::string const& name);

    std::filesystem::path m_root;
    std::map<std::string, Template> m_templates;
};

}
