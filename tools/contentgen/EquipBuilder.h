#pragma once

#include "tools/contentgen/Body.h"
#include "tools/contentgen/PackSet.h"
#include "tools/contentgen/SvgChildren.h"

#include <filesystem>
#include <map>
#include <string>

namespace vx {

// The equipment drawings: each item of "drawings.json" is a template of per-area art in bone
// space, given its colours. The drawing a pack holds has one child per area, its art at one
// eighth of the skeleton's size inside the child (where the mannequin reads it) and the child
// placed where the area sits on a standing figure, centred on the drawing's origin (so the
// whole drawing shows the item as worn).
class EquipBuilder {
public:
    static constexpr double ART_SCALE = 0.125;

    EquipBuilder(Body const& body, std::filesystem::path source)
        : m_body(body)
        , m_source(std::move(source))
    {
    }

    void build(PackSet& packs);
    // The item's art in bone space, for figures; nullptr for an unknown name.
    SvgChildren const* art(std::string const& unique) const;

private:
    std::string drawing(std::string const& unique, SvgChildren const& art) const;

    Body const& m_body;
    std::filesystem::path m_source;
    std::map<std::string, SvgChildren> m_art;
};

}
