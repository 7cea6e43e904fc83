/*
 * Works out where the bones of "avatar" sit at one moment of an animation. The constructor does
 * all the work: it samples the channels into one local matrix per bone, then multiplies each by
 * its chain of parents. bone() afterwards only looks the result up.
 */
#include "tools/contentgen/Pose.h"

#include "tools/contentgen/ContentError.h"

#include <numbers>

namespace vx {

namespace {

// The keys must be in rising order of time. Before the first key its value holds, after the last
// key that one's does; `none` stands in when the channel has no keys. Keys 10 at time 0 and 30 at
// time 2 give 10 + 20 * 0.5 / 2 = 15 at time 0.5.
double channel_at(nlohmann::json const& keys, double time, double none)
{
    if (!keys.is_array() || keys.empty())
        return none;
    auto const* before = &keys.front();
    for (auto const& key : keys) {
        double const at = key.value("time", 0.0);
        if (at >= time) {
            double const start = before->value("time", 0.0);
            double const from = before->value("value", 0.0);
            double const to = key.value("value", 0.0);
            // The first key is compared with itself, and this test keeps that case from dividing
            // by zero.
            return at <= start ? to : from + (to - from) * (time - start) / (at - start);
        }
        before = &key;
    }
    return keys.back().value("value", 0.0);
}

}

Pose::Pose(Body const& body, std::string const& animation, double time)
    : m_name(animation)
{
    auto const& avatar = body.skeleton()["skeletons"]["avatar"];
    auto const& animations = avatar["animations"];
    if (!animations.contains(animation))
        throw ContentError("the skeleton \"avatar\" has no pose \"" + animation + "\"");
    auto const& channels = animations[animation].value("bones", nlohmann::json::object());
    std::map<std::string, Matrix, std::less<>> local;
    std::map<std::string, std::string, std::less<>> parents;
    for (auto const& bone : avatar["bones"]) {
        std::string const name = bone.value("name", "");
        auto const moves = channels.value(name, nlohmann::json::object());
        auto value = [&](char const* channel, double none = 0) {
            return channel_at(moves.value(channel, nlohmann::json()), time, none);
        };
        double const radians = value("rotation") * std::numbers::pi / 180;
        // The x and y channels add to the bone's rest offset, while rotation and scale come from
        // the channels alone, so an absent scale has to count as 1.
        local[name] = Matrix::translation(bone.value("x", 0.0) + value("x"), bone.value("y", 0.0) + value("y"))
            * Matrix::rotation(radians) * Matrix::scaling(value("scale_x", 1), value("scale_y", 1));
        parents[name] = bone.value("parent", "");
    }
    // Body::load has checked that every chain of parents ends at a root.
    for (auto const& [name, transform] : local) {
        Matrix world = transform;
        for (std::string parent = parents[name]; !parent.empty(); parent = parents[parent])
            world = local[parent] * world;
        m_bones[name] = world;
    }
}

Matrix const& Pose::bone(std::string_view name) const
{
    // Static, so that the reference returned for an unknown bone stays valid.
    static Matrix const REST;
    auto found = m_bones.find(name);
    return found == m_bones.end() ? REST : found->second;
}

}
