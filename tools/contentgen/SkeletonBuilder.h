#pragma once

#include "tools/contentgen/Body.h"
#include "tools/contentgen/SvgChildren.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

namespace vx {

// The skeleton pack "mannequin": the hand-written skeletons and poses of "skeleton.json", with
// the skin pictures drawn from "skin.svg" in each tone of "skins.json" and, for every child
// skeleton with a "Skin" bone, the skin animations "<skeleton>_<tone>" that switch to them.
class SkeletonBuilder {
public:
    static constexpr int SKIN_COUNT = 5;

    SkeletonBuilder(Body const& body, std::filesystem::path source)
        : m_body(body)
        , m_source(std::move(source))
    {
    }

    // The archive, read back with the app's skeleton parser before it is returned.
    std::vector<std::uint8_t> build();
    // The skin art of a tone (1 to 5) in bone space, for figures.
    SvgChildren const& skin(int tone) const;

private:
    Body const& m_body;
    std::filesystem::path m_source;
    std::map<int, SvgChildren> m_skins;
};

}
