#include "tools/contentgen/Pose.h"
#include "tools/contentgen/Body.h"
#include "tools/contentgen/ContentError.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The bones every body area needs, all at the origin but the arm chain and the waist.
json skeleton(json const& animations)
{
    json bones = json::array();
    for (char const* name :
        { "Head", "Body Top", "Body Top Back Holders", "Body Bot Back Holders", "Arm Back Top", "Arm Back Bot",
            "Leg Front Top", "Leg Front Bot", "Leg Back Top", "Leg Back Bot", "Foot Front", "Foot Back", "Filler" })
        bones.push_back({ { "name", name }, { "parent", "Body Bot" } });
    bones.push_back({ { "name", "Body Bot" }, { "y", -100 } });
    bones.push_back({ { "name", "Arm Front Top" }, { "parent", "Body Bot" }, { "x", -20 }, { "y", -50 } });
    bones.push_back({ { "name", "Arm Front Bot" }, { "parent", "Arm Front Top" }, { "y", 36 } });
    return { { "skeletons", { { "avatar", { { "bones", bones }, { "animations", animations } } } } } };
}

vx::Body load(json const& animations)
{
    // Tests run side by side in separate processes: one file each.
    std::string const test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::path const file = fs::temp_directory_path() / ("vx_pose_" + test + ".json");
    std::ofstream(file) << skeleton(animations).dump();
    vx::Body body = vx::Body::load(file);
    fs::remove(file);
    return body;
}

json keys(std::initializer_list<std::pair<double, double>> list)
{
    json out = json::array();
    for (auto [time, value] : list)
        out.push_back({ { "time", time }, { "value", value } });
    return out;
}

TEST(Pose, ATurnedBoneCarriesItsChildrenClockwiseAboutItsOrigin)
{
    vx::Body const body
        = load({ { "lift", { { "bones", { { "Arm Front Top", { { "rotation", keys({ { 0, 90 } }) } } } } } } } });
    vx::Pose const pose(body, "lift", 0);
    auto const& forearm = pose.bone("Arm Front Bot");
    // Down the arm (0, 36) turned a quarter clockwise on a y-down screen points left.
    EXPECT_NEAR(forearm.tx, -20 - 36, 1e-9);
    EXPECT_NEAR(forearm.ty, -150, 1e-9);
    EXPECT_NEAR(pose.bone("Arm Front Top").tx, -20, 1e-9);
}

TEST(Pose, KeysInterpolateInStraightLinesAndScalesMultiply)
{
    vx::Body const body = load({ { "bob",
        { { "bones",
            { { "Body Bot", { { "y", keys({ { 0, 0 }, { 1, -10 } }) } } },
                { "Arm Front Top", { { "scale_y", keys({ { 0, 0.5 } }) } } } } } } } });
    EXPECT_NEAR(vx::Pose(body, "bob", 0.5).bone("Body Bot").ty, -105, 1e-9);
    EXPECT_NEAR(vx::Pose(body, "bob", 3).bone("Body Bot").ty, -110, 1e-9) << "held after the last key";
    // The forearm hangs half as far below a shoulder scaled to one half.
    EXPECT_NEAR(vx::Pose(body, "bob", 0).bone("Arm Front Bot").ty, -100 - 50 + 18, 1e-9);
    // A bone with no channel stays at rest.
    EXPECT_NEAR(vx::Pose(body, "bob", 0).bone("Arm Front Bot").tx, -20, 1e-9);
}

TEST(Pose, AnUnknownPoseIsNamedInTheError)
{
    vx::Body const body = load(json::object());
    try {
        vx::Pose(body, "moonwalk", 0);
        FAIL() << "no error";
    } catch (vx::ContentError const& error) {
        EXPECT_NE(std::string(error.what()).find("\"moonwalk\""), std::string::npos) << error.what();
    }
}

}
