/*
 * Draws each active equipment item that has a drawing on every listed person, side by side, and
 * gathers the pictures on one sheet. The public entry filters the equipment stream and asks for
 * one picture per item; that step builds a single SVG body with a scaled group per person, then
 * renders it once. The drawings come from the equipment builder by unique name, while types and
 * ids are looked up in the stream.
 */
#include "tools/contentgen/WardrobeSheet.h"

#include "tools/contentgen/ContentError.h"
#include "tools/contentgen/Render.h"
#include "tools/contentgen/SheetLayout.h"

#include <map>

namespace vx {

namespace {

constexpr double FIGURE_SCALE = 0.6;
constexpr int FIGURE_WIDTH = 92;
constexpr int CELL_HEIGHT = 196;
// Feet this far above the cell's bottom; a standing figure is about 300 units tall.
constexpr int FEET_MARGIN = 8;

// An unknown name gives an empty type, so a drawing absent from the stream stays on the person
// unless the item's type is empty too.
std::string type_of(nlohmann::json const& equip_stream, std::string const& unique)
{
    for (auto const& record : equip_stream) {
        if (record.value("unique", "") == unique)
            return record.value("eq_type", "");
    }
    return {};
}

std::string unique_of(nlohmann::json const& equip_stream, std::string const& id)
{
    for (auto const& record : equip_stream) {
        if (record.value("id", "") == id)
            return record.value("unique", "");
    }
    throw ContentError("the wardrobe sheet: no item " + id + " in the equipment stream");
}

}

Bitmap WardrobeSheet::cell(
    nlohmann::json const& people, nlohmann::json const& item, nlohmann::json const& equip_stream) const
{
    std::string const unique = item.value("unique", "");
    std::string const type = item.value("eq_type", "");
    std::string body;
    int column = 0;
    for (auto const& person : people) {
        bool const female = person.value("gender", 0) == 1;
        std::vector<std::string> names;
        for (auto const& name : person.value("items", nlohmann::json::array())) {
            // Drops the person's own piece of the item's type, so the two are not worn together.
            if (type_of(equip_stream, name.get<std::string>()) != type)
                names.push_back(name.get<std::string>());
        }
        names.push_back(unique_of(equip_stream, female ? "10186" : "10185"));
        if (female)
            names.push_back(unique_of(equip_stream, "10187"));
        names.push_back(unique);
        std::vector<SvgChildren const*> items;
        for (auto const& name : names) {
            auto const* art = m_equip.art(name);
            if (!art)
                throw ContentError("the wardrobe sheet: no drawing \"" + name + "\"");
            items.push_back(art);
        }
        Pose const pose(m_figure.body(), person.value("pose", "standing"), 0);
        // Centres the figure in its column: 46 for the first person, 138 for the second. The count
        // also sets the picture's width afterwards.
        double const x = (column++ + 0.5) * FIGURE_WIDTH;
        // Translating outside the scale keeps the offset in picture pixels: feet at 188, and a
        // 300-unit figure takes 180 above them.
        body += "<g transform=\"translate(" + std::to_string(x) + " " + std::to_string(CELL_HEIGHT - FEET_MARGIN)
            + ") scale(" + std::to_string(FIGURE_SCALE) + ")\">"
            + m_figure.markup(m_skeleton.skin(person.value("skin", 1)), items, &pose) + "</g>";
    }
    return Render::draw(
        SvgChildren::document(body), "the wardrobe sheet: " + unique, column * FIGURE_WIDTH, CELL_HEIGHT, Matrix());
}

Bitmap WardrobeSheet::make(nlohmann::json const& people, nlohmann::json const& equip_stream) const
{
    if (!people.is_array() || people.empty())
        throw ContentError("the wardrobe sheet needs a list of people");
    SheetLayout sheet;
    for (auto const& item : equip_stream) {
        // A missing "active" counts as active.
        if (item.value("active", "1") == "0" || !m_equip.art(item.value("unique", "")))
            continue;
        Bitmap const picture = cell(people, item, equip_stream);
        sheet.place(picture, picture.width(), picture.height());
    }
    return sheet.bitmap();
}

}
