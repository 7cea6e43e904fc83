#pragma once

#include "tools/contentgen/Body.h"
#include "tools/contentgen/SvgChildren.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The skeleton pack "mannequin": the hand-written skeletons and poses of "skeleton.json", with
// the skin pictures drawn from "skin.svg" in each tone of "skins.json" and, for every child
// skeleton with a "Skin" bone, the skin animations "<skeleton>_<tone>" that switch to them. A
// child "<skeleton>__<pose>" is that part's skin in one pose of the avatar (a hand sign): it gives
// the animations "<skeleton>_<tone>_<pose>", which the mannequin plays instead while it holds the
// pose.
class SkeletonBuilder {
public:
    static constexpr int SKIN_COUNT = 5;
    // Between the part and the pose in the id of a pose's own skin art.
    static constexpr std::string_view POSE_MARK = "__";

    // The id of the skin art of `part` in `pose`.
    static std::string posed_part(std::string_view part, std::string_view pose);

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
