#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vx {

// Where the body areas of the art sit on the mannequin at rest, read from the skeleton source.
// Art is drawn per area in the space of the area's bone (skeleton units, y down); placing an
// area at its origin here assembles the figure standing, feet on y = 0.
class Body {
public:
    struct Point {
        double x { 0 };
        double y { 0 };
    };

    // Throws ContentError naming the file when a bone of an area is missing or its parents loop.
    static Body load(std::filesystem::path const& skeleton_json);

    static bool is_area(std::string_view area);
    // The areas in the order a figure is painted, back to front; "skin:" entries are the
    // mannequin's own parts.
    static std::vector<std::string> const& paint_order();
    Point origin(std::string_view area) const;
    // The bone of the skeleton "avatar" whose space the area is drawn in.
    static std::string const& bone_of(std::string_view area);

    nlohmann::json const& skeleton() const { return m_skeleton; }

private:
    nlohmann::json m_skeleton;
    std::map<std::string, Point, std::less<>> m_bones;
};

}
