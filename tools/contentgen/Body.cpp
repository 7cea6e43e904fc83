/*
 * Works out where the body areas sit while the mannequin stands at rest, and fixes the order they
 * are painted in. Loading walks from every bone up through its parents, adding their offsets, and
 * checks the skeleton against the area table. After that a position takes two lookups, area to
 * bone and bone to point. The area table and the paint order are static and shared, while the
 * parsed skeleton and the points belong to one Body.
 */
#include "tools/contentgen/Body.h"

#include "tools/contentgen/ContentError.h"
#include "tools/contentgen/Files.h"

namespace vx {

namespace {

// Each area of the art and the bone of the skeleton "avatar" whose space it is drawn in.
std::map<std::string, std::string, std::less<>> const& area_bones()
{
    // Several areas may share a bone, as those of the face do. The transparent comparison lets a
    // string_view be looked up without building a string.
    static std::map<std::string, std::string, std::less<>> const AREAS {
        { "head", "Head" },
        { "head_back", "Head" },
        { "face_acc", "Head" },
        { "face_marking", "Head" },
        { "eyebrows_left", "Head" },
        { "eyebrows_right", "Head" },
        { "eyes_left", "Head" },
        { "eyes_right", "Head" },
        { "mouth", "Head" },
        { "body_top", "Body Top" },
        { "body_bot", "Body Bot" },
        { "body_top_back", "Body Top Back Holders" },
        { "body_bot_back", "Body Bot Back Holders" },
        { "arm_front_top", "Arm Front Top" },
        { "arm_front_bot", "Arm Front Bot" },
        { "arm_back_top", "Arm Back Top" },
        { "arm_back_bot", "Arm Back Bot" },
        { "leg_front_top", "Leg Front Top" },
        { "leg_front_bot", "Leg Front Bot" },
        { "leg_back_top", "Leg Back Top" },
        { "leg_back_bot", "Leg Back Bot" },
        { "foot_front", "Foot Front" },
        { "foot_back", "Foot Back" },
        { "filler", "Filler" },
    };
    return AREAS;
}

}

Body Body::load(std::filesystem::path const& skeleton_json)
{
    Body body;
    body.m_skeleton = Files::read_json(skeleton_json);
    std::string const where = skeleton_json.string();
    // On a document that is not const, [] adds a missing key as null, so an absent skeleton or
    // bone list ends in the array test below.
    auto const& bones = body.m_skeleton["skeletons"]["avatar"]["bones"];
    if (!bones.is_array())
        throw ContentError(where + ": no skeleton \"avatar\" with a list of bones");
    // Points into body.m_skeleton, which must not change while this map is in use. Of two bones
    // with the same name the later one counts.
    std::map<std::string, nlohmann::json const*> by_name;
    for (auto const& bone : bones)
        by_name[bone.value("name", "")] = &bone;
    for (auto const& [name, bone] : by_name) {
        Point at;
        std::string current = name;
        // Adds offsets up to the root, the bone without a parent. A forearm at y 36 under an upper
        // arm at -50 under a body at -100 ends at 36 - 50 - 100 = -114.
        for (std::size_t steps = 0; !current.empty(); ++steps) {
            auto found = by_name.find(current);
            // A sound chain visits a bone at most once, so more steps than there are bones means a
            // loop. A parent that does not exist is caught here too.
            if (found == by_name.end() || steps > by_name.size())
                throw ContentError(where + ": the parents of bone \"" + name + "\" do not lead to a root");
            at.x += found->second->value("x", 0.0);
            at.y += found->second->value("y", 0.0);
            current = found->second->value("parent", "");
        }
        body.m_bones[name] = at;
    }
    // origin() relies on this check when it uses its lookup result untested.
    for (auto const& [area, bone] : area_bones()) {
        if (!body.m_bones.contains(bone))
            throw ContentError(where + ": the skeleton \"avatar\" has no bone \"" + bone + "\"");
    }
    return body;
}

bool Body::is_area(std::string_view area)
{
    return area_bones().contains(area);
}

std::vector<std::string> const& Body::paint_order()
{
    // Skin stands directly before the area that covers it, except for the head, where the face
    // areas come in between. The front arm is last, so it passes over body and head.
    static std::vector<std::string> const ORDER {
        "body_top_back",
        "body_bot_back",
        "head_back",
        "skin:arm_back_top",
        "arm_back_top",
        "skin:arm_back_bot",
        "arm_back_bot",
        "skin:leg_back_top",
        "leg_back_top",
        "skin:leg_back_bot",
        "leg_back_bot",
        "skin:foot_back",
        "foot_back",
        "skin:leg_front_top",
        "leg_front_top",
        "skin:leg_front_bot",
        "leg_front_bot",
        "skin:foot_front",
        "foot_front",
        "filler",
        "skin:body_bot",
        "body_bot",
        "skin:body_top",
        "body_top",
        "skin:head",
        "face_marking",
        "eyes_left",
        "eyes_right",
        "eyebrows_left",
        "eyebrows_right",
        "mouth",
        "face_acc",
        "head",
        "skin:arm_front_top",
        "arm_front_top",
        "skin:arm_front_bot",
        "arm_front_bot",
    };
    return ORDER;
}

// Names outside the area table, the "skin:" entries among them, give the point (0, 0).
Body::Point Body::origin(std::string_view area) const
{
    if (!is_area(area))
        return {};
    return m_bones.find(bone_of(area))->second;
}

std::string const& Body::bone_of(std::string_view area)
{
    // Static, so that the reference returned for an unknown area stays valid.
    static std::string const NONE;
    auto found = area_bones().find(area);
    return found == area_bones().end() ? NONE : found->second;
}

}
