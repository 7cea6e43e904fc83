#include "platform/vector/SvgPathData.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

using vx::Path;
using vx::Rect;
using vx::SvgPathData;

namespace {

Rect box_of(std::string_view data)
{
    Path path;
    EXPECT_EQ(SvgPathData::read(data, path), std::nullopt) << data;
    auto box = path.bounds(vx::Matrix {});
    EXPECT_TRUE(box) << data;
    return box.value_or(Rect {});
}

}

// Smooth curves mirror the control point of the segment before only when it is of their kind;
// relative commands start from the current point.
TEST(SvgPathData, SmoothAndRelativeSegmentsLandWhereTheyShould)
{
    struct Case {
        char const* data;
        Rect box;
    } const cases[] = {
        // The mirrored control (10, -10) takes the second curve up to -7.5.
        { "M0 0 C 0 10 10 10 10 0 S 20 -10 20 0", { 0, -7.5, 20, 15 } },
        { "M0 0 Q 5 10 10 0 T 20 0", { 0, -5, 20, 10 } },
        // After a line there is nothing to mirror: the curve starts with its own point.
        { "M0 0 L 10 0 T 20 0", { 0, 0, 20, 0 } },
        { "m10 10 l 5 0 v 5 h -5 z", { 10, 10, 5, 5 } },
        // Pairs after a move are lines, relative after a relative move.
        { "m 0 0 4 4 4 -4", { 0, 0, 8, 4 } },
    };
    for (auto const& c : cases) {
        Rect box = box_of(c.data);
        EXPECT_NEAR(box.x, c.box.x, 1e-9) << c.data;
        EXPECT_NEAR(box.y, c.box.y, 1e-9) << c.data;
        EXPECT_NEAR(box.width, c.box.width, 1e-9) << c.data;
        EXPECT_NEAR(box.height, c.box.height, 1e-9) << c.data;
    }
}

TEST(SvgPathData, StopsAtTheFirstFaultKeepingWhatCameBefore)
{
    struct Case {
        char const* data;
        std::size_t fault;
        bool drawn;
    } const cases[] = {
        { "M 0 0 L 10", 10, false },
        { "M 0 0 L 10 10 X 1", 14, true },
        { "L 1 1", 1, false },
        { "M 0 0 L 5 5 Z 5", 14, true },
        { "M 0 0 A 5 5 0 2 0 10 0", 14, false },
    };
    for (auto const& c : cases) {
        Path path;
        EXPECT_EQ(SvgPathData::read(c.data, path), c.fault) << c.data;
        auto box = path.bounds(vx::Matrix {});
        EXPECT_EQ(box && (box->width > 0 || box->height > 0), c.drawn) << c.data;
    }
}
