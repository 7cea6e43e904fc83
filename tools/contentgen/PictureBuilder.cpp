/*
 * Turns a picture entry into SVG text by filling one map of values and expanding templates with
 * it. Colours go in first, then the sizes, then the entry's params, and a later value replaces an
 * earlier one of the same name. The icon is expanded before the picture's template, which takes
 * the finished art as one more value.
 */
#include "tools/contentgen/PictureBuilder.h"

#include "tools/contentgen/ContentError.h"
#include "tools/contentgen/Palette.h"
#include "tools/contentgen/Render.h"

#include <algorithm>
#include <sstream>

namespace vx {

namespace {

std::string number_text(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

}

// Reads a file on its first use only. std::map keeps the returned reference valid while more
// templates are added.
Template const& PictureBuilder::load(std::string const& folder, std::string const& name)
{
    std::string key = folder + "/" + name;
    auto found = m_templates.find(key);
    if (found == m_templates.end())
        found = m_templates.emplace(key, Template::load(m_root / folder / (name + ".svg"))).first;
    return found->second;
}

std::string PictureBuilder::document(nlohmann::json const& entry, std::string const& where)
{
    std::string const name = entry.value("template", "");
    int const width = entry.value("w", 0);
    int const height = entry.value("h", 0);
    if (name.empty() || width <= 0 || height <= 0)
        throw ContentError(where + ": needs a \"template\" and a positive \"w\" and \"h\"");
    auto values = Palette::values(entry.value("colours", nlohmann::json()), where);
    values["w"] = number_text(width);
    values["h"] = number_text(height);
    values["cx"] = number_text(width / 2.0);
    values["cy"] = number_text(height / 2.0);
    values["r"] = number_text(std::min(width, height) / 2.0);
    values["uid"] = entry.value("name", "picture");
    values["icon_x"] = values["cx"];
    values["icon_y"] = values["cy"];
    // For 200 x 100 and an icon size of 0.6 this is 100 / 100 * 0.6 = 0.6, so the icon's box of
    // 100 units spans 60.
    values["icon_s"] = number_text(std::min(width, height) / 100.0 * entry.value("icon_size", 0.6));
    auto const params = entry.value("params", nlohmann::json::object());
    for (auto const& [key, value] : params.items())
        values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    // Set after the params, so a param named "icon" has no effect and a picture without an icon
    // still has a value for {icon}.
    values["icon"] = "";
    if (auto icon = entry.value("icon", ""); !icon.empty())
        values["icon"] = load("icons", icon).expand(values);
    return load("templates", name).expand(values);
}

Bitmap PictureBuilder::draw(nlohmann::json const& entry, std::string const& where)
{
    std::string svg = document(entry, where);
    return Render::draw(svg, where, entry.value("w", 0), entry.value("h", 0), Matrix {});
}

}
