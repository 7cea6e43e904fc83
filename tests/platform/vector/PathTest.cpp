#include "platform/vector/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using vx::Matrix;
using vx::Path;

void expect_box(std::optional<vx::Rect> const& box, double x, double y, double w, double h, double tolerance = 1e-9)
{
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->x, x, tolerance);
    EXPECT_NEAR(box->y, y, tolerance);
    EXPECT_NEAR(box->width, w, tolerance);
    EXPECT_NEAR(box->height, h, tolerance);
}

TEST(Path, CurveBoundsReachTheBulgeNotTheControlPoints)
{
    Path path;
    path.move_to(0, 0);
    path.cubic_to(0, 40, 100, 40, 100, 0);
    // The curve peaks at three quarters of the control height.
    expect_box(path.bounds({}), 0, 0, 100, 30);
    // Through a rotation the extremes are solved again, not taken from the rotated box.
    expect_box(path.bounds(Matrix::rotation(std::numbers::pi / 2)), -30, 0, 30, 100);
    EXPECT_FALSE(Path().bounds({}));
}

TEST(Path, ArcsFollowTheEllipse)
{
    Path half;
    half.move_to(0, 0);
    half.arc_to(50, 50, 0, false, true, 100, 0);
    // Sweeping clockwise on screen from left to right passes over the top.
    expect_box(half.bounds({}), 0, -50, 100, 50, 0.05);

    Path other_way;
    other_way.move_to(0, 0);
    other_way.arc_to(50, 50, 0, false, false, 100, 0);
    expect_box(other_way.bounds({}), 0, 0, 100, 50, 0.05);

    // Radii too small for the chord grow until the arc spans it.
    Path tiny;
    tiny.move_to(0, 0);
    tiny.arc_to(1, 1, 0, false, true, 10, 0);
    expect_box(tiny.bounds({}), 0, -5, 10, 5, 0.01);

    // A zero radius is a straight line.
    Path flat;
    flat.move_to(0, 0);
    flat.arc_to(0, 10, 0, true, true, 10, 10);
    EXPECT_EQ(flat.verbs().back(), Path::Verb::Line);

    // A large rotated elliptical arc ends exactly on its end point.
    Path rotated;
    rotated.move_to(10, 10);
    rotated.arc_to(30, 10, 30, true, false, 40, 25);
    EXPECT_DOUBLE_EQ(rotated.current_x(), 40);
    EXPECT_DOUBLE_EQ(rotated.current_y(), 25);
}

TEST(Path, CloseReturnsToTheSubpathStart)
{
    Path path;
    path.move_to(5, 5);
    path.line_to(10, 5);
    path.close();
    EXPECT_EQ(path.current_x(), 5);
    // Drawing on after a close starts a new subpath at the old start.
    path.line_to(5, 20);
    EXPECT_EQ(path.verbs()[3], Path::Verb::Move);
    expect_box(path.bounds({}), 5, 5, 5, 15);
}

}
