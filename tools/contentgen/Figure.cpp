/*
 * Builds one SVG group out of separately drawn skin and equipment parts. The definitions of the
 * skin and the items go out first, then Body::paint_order() is walked from back to front. Each
 * part found is wrapped in a transform that carries it from bone space to its place on the figure.
 */
#include "tools/contentgen/Figure.h"

#include "tools/contentgen/SkeletonBuilder.h"

#include <sstream>

namespace vx {

std::string Figure::markup(
    SvgChildren const& skin, std::vector<SvgChildren const*> const& items, Pose const* pose) const
{
    std::ostringstream out;
    out << "<g>";
    out << skin.definitions();
    for (auto const* item : items)
        out << item->definitions();
    auto place = [&](std::string const& area, std::string const& markup) {
        if (pose) {
            auto const& m = pose->bone(Body::bone_of(area));
            out << "<g transform=\"matrix(" << m.a << " " << m.b << " " << m.c << " " << m.d << " " << m.tx << " "
                << m.ty << ")\">" << markup << "</g>";
            return;
        }
        auto at = m_body.origin(area);
        out << "<g transform=\"translate(" << at.x << " " << at.y << ")\">" << markup << "</g>";
    };
    for (auto const& entry : Body::paint_order()) {
        if (entry.starts_with("skin:")) {
            std::string area = entry.substr(5);
            // A pose may have skin art of its own, as "hand__wave" would be for area "hand" in
            // pose "wave"; without it the area's plain art is used.
            auto const* part = pose ? skin.find(SkeletonBuilder::posed_part(area, pose->name())) : nullptr;
            if (!part)
                part = skin.find(area);
            if (part)
                place(area, part->markup);
            continue;
        }
        for (auto const* item : items) {
            if (auto const* part = item->find(entry))
                place(entry, part->markup);
        }
    }
    out << "</g>";
    return out.str();
}

}
