/*
 * Expands each item of drawings.json through its template, checks that the parts are body areas,
 * and gives the named pack a centred drawing. The unplaced art stays in m_art, where art() finds
 * it once build() has run.
 */
#include "tools/contentgen/EquipBuilder.h"

#include "tools/contentgen/ContentError.h"
#include "tools/contentgen/Files.h"
#include "tools/contentgen/Palette.h"
#include "tools/contentgen/Render.h"
#include "tools/contentgen/Template.h"

#include <sstream>

namespace vx {

void EquipBuilder::build(PackSet& packs)
{
    auto const list_file = m_source / "drawings.json";
    auto const list = Files::read_json(list_file);
    // Each template is loaded once and shared by the items that name it.
    std::map<std::string, Template> templates;
    std::size_t index = 0;
    for (auto const& item : list.at("items")) {
        std::string const where = list_file.string() + ": items[" + std::to_string(index++) + "]";
        std::string const unique = item.value("unique", "");
        std::string const pack = item.value("pack", "");
        std::string const name = item.value("template", "");
        if (unique.empty() || pack.empty() || name.empty())
            throw ContentError(where + ": needs \"unique\", \"pack\" and \"template\"");
        // m_art isn't cleared at the start, so build() is meant for one run per object; a repeat
        // would stop here at the first item.
        if (m_art.contains(unique))
            throw ContentError(where + ": \"" + unique + "\" is drawn twice");
        auto found = templates.find(name);
        if (found == templates.end())
            found = templates.emplace(name, Template::load(m_source / "templates" / (name + ".svg"))).first;
        auto values = Palette::values(item.value("colours", nlohmann::json()), where);
        values["uid"] = unique;
        SvgChildren art = SvgChildren::parse(found->second.expand(values), where + " (" + name + ")");
        for (auto const& child : art.children()) {
            if (!Body::is_area(child.id) || child.id == "filler")
                throw ContentError(
                    where + ": template " + name + " has a child \"" + child.id + "\" that is no body area");
        }
        // The drawing has to be made before the next line moves the art away.
        packs.pack(pack).add_drawing(unique, "equip/" + unique + ".svg", drawing(unique, art));
        m_art.emplace(unique, std::move(art));
    }
}

// Works in two passes: the first composes without a shift to measure the drawing, the second
// subtracts the centre of the box. A box from x = -10 with width 40 has its centre at 10, so the
// result spans -20 to 20.
std::string EquipBuilder::drawing(std::string const& unique, SvgChildren const& art) const
{
    auto compose = [&](double shift_x, double shift_y) {
        std::ostringstream body;
        body << art.definitions();
        for (auto const& child : art.children()) {
            // The origin is scaled as well as the art, or the areas would drift apart: an origin
            // at x = 80 is placed at 10.
            auto at = m_body.origin(child.id);
            body << "<g id=\"" << child.id << "\" transform=\"translate(" << at.x * ART_SCALE - shift_x << " "
                 << at.y * ART_SCALE - shift_y << ")\"><g transform=\"scale(" << ART_SCALE << ")\">" << child.markup
                 << "</g></g>\n";
        }
        return SvgChildren::document(body.str());
    };
    std::string const where = "drawing " + unique;
    Rect box = Render::bounds(compose(0, 0), where);
    if (box.width <= 0 || box.height <= 0)
        throw ContentError(where + ": draws nothing");
    return compose(box.x + box.width / 2, box.y + box.height / 2);
}

// The pointer refers to the map's own entry and stays valid as later items are added.
SvgChildren const* EquipBuilder::art(std::string const& unique) const
{
    auto found = m_art.find(unique);
    return found == m_art.end() ? nullptr : &found->second;
}

}
