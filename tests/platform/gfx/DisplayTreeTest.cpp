/*
 * Checks the geometry and the tree rules of display objects without a graphics context. Matrices
 * and rectangles come first, then the way position, pivot, rotation and scale combine through
 * parents, and last how containers order, move and let go of their children. Computed floats are
 * mostly compared with a small tolerance, because half turns and their sines are not exact.
 */
#include "platform/geometry/Matrix.h"
#include "platform/gfx/Container.h"
#include "platform/gfx/Quad.h"

#include <gtest/gtest.h>

#include <numbers>

namespace vx {
namespace {

constexpr float HALF_TURN = std::numbers::pi_v<float>;

void expect_point(Point actual, Point expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

void expect_rect(Rect actual, Rect expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.width, expected.width, 1e-4f);
    EXPECT_NEAR(actual.height, expected.height, 1e-4f);
}

TEST(MatrixTest, ComposesRightToLeftAndInverts)
{
    Matrix move = Matrix::translation(10, 20);
    Matrix grow = Matrix::scaling(2, 3);
    // The right-hand matrix acts first: (1, 1) grows to (2, 3) and then moves to (12, 23).
    // Swapped, it moves to (11, 21) and then grows to (22, 63).
    expect_point((move * grow).apply(Point { 1, 1 }), { 12, 23 });
    expect_point((grow * move).apply(Point { 1, 1 }), { 22, 63 });

    Matrix m = move * Matrix::rotation(HALF_TURN / 2) * grow;
    expect_point(m.inverted().apply(m.apply(Point { 3, -4 })), { 3, -4 });
    // y grows downward, so a quarter turn takes +x to +y.
    expect_point(Matrix::rotation(HALF_TURN / 2).apply(Point { 1, 0 }), { 0, 1 });
    // A zero scale flattens the plane and has no inverse; the result is the identity, with no
    // exception or infinite values.
    EXPECT_EQ(Matrix::scaling(0, 1).inverted(), Matrix::identity());
}

TEST(MatrixTest, RectsIntersectUniteAndTransformToTheirBox)
{
    Rect a { 0, 0, 10, 10 };
    Rect b { 5, 8, 10, 10 };
    // The overlap runs from x 5 to 10 and y 8 to 10, hence 5 by 2.
    EXPECT_EQ(a.intersected(b), (Rect { 5, 8, 5, 2 }));
    EXPECT_TRUE(a.intersected({ 20, 20, 1, 1 }).empty());
    EXPECT_EQ(a.united(b), (Rect { 0, 0, 15, 18 }));
    EXPECT_TRUE(a.contains({ 0, 0 }));
    // The left and top edges belong to a rectangle, the right and bottom edges do not, so
    // rectangles side by side never share a point.
    EXPECT_FALSE(a.contains({ 10, 5 }));
    // The turn maps (x, y) to (-y, x), so a box 4 wide and 2 high spans x from -2 to 0 and y from
    // 0 to 4.
    expect_rect(Matrix::rotation(HALF_TURN / 2).apply(Rect { 0, 0, 4, 2 }), { -2, 0, 2, 4 });
}

TEST(DisplayObjectTest, PivotRotationAndScaleMapBetweenSpaces)
{
    Container root;
    auto parent = std::make_shared<Container>();
    auto quad = std::make_shared<Quad>(10, 4);
    parent->set_position(100, 50);
    parent->set_scale(2);
    quad->set_pivot(5, 2);
    quad->set_position(10, 10);
    quad->set_rotation(HALF_TURN / 2);
    root.add_child(parent);
    parent->add_child(quad);

    // The pivot sits at (10, 10) of the parent, that is (120, 70) of the root.
    expect_point(quad->local_to_global({ 5, 2 }), { 120, 70 });
    // One unit along the quad's x turns to +y and is doubled by the parent.
    expect_point(quad->local_to_global({ 6, 2 }), { 120, 72 });
    expect_point(quad->global_to_local({ 120, 72 }), { 6, 2 });
    // Bounds are in the parent's space. The pivot is the quad's centre, so the turned 4 by 10 box
    // lies around (10, 10). In the root it doubles and shifts by (100, 50): x is 8 * 2 + 100 =
    // 116.
    expect_rect(quad->bounds(), { 8, 5, 4, 10 });
    expect_rect(quad->bounds_in(root), { 116, 60, 8, 20 });
    expect_rect(parent->bounds(), { 116, 60, 8, 20 });
    // The translation part is where the quad's own origin lands: (-5, -2) from the pivot turns to
    // (2, -5), and adding (10, 10) gives (12, 5).
    expect_point(
        Point { quad->transformation_to(parent.get()).tx, quad->transformation_to(parent.get()).ty }, { 12, 5 });
}

TEST(DisplayObjectTest, SizeSettersScaleAndClipCutsContainerBounds)
{
    auto container = std::make_shared<Container>();
    auto quad = std::make_shared<Quad>(40, 10);
    container->add_child(quad);
    // Setting a size changes the scale, not the content: 20 / 40 gives 0.5 across and 30 / 10
    // gives 3 down.
    container->set_width(20);
    container->set_height(30);
    EXPECT_FLOAT_EQ(container->scale_x(), 0.5f);
    EXPECT_FLOAT_EQ(container->scale_y(), 3.0f);

    container->set_scale(1);
    // The clip is narrower than the 40 wide quad but taller than its 10, so only the width is cut.
    container->set_clip_rect(Rect { 0, 0, 25, 100 });
    expect_rect(container->bounds(), { 0, 0, 25, 10 });
    EXPECT_THROW(container->set_blend_mode("no such mode"), std::invalid_argument);
}

TEST(ContainerTest, KeepsChildOrderAndMovesChildrenBetweenParents)
{
    auto a = std::make_shared<Container>();
    auto b = std::make_shared<Container>();
    auto one = std::make_shared<Quad>(1, 1);
    auto two = std::make_shared<Quad>(1, 1);
    auto three = std::make_shared<Quad>(1, 1);
    one->set_name("one");
    two->set_name("two");
    a->add_child(one);
    a->add_child(two);
    a->add_child_at(three, 0);
    EXPECT_EQ(a->child_index(*three), 0);
    EXPECT_EQ(a->child_by_name("two"), two.get());

    // The order goes from three, one, two to one, two, three. Adding one again then gives two,
    // three, one, with the count unchanged.
    a->set_child_index(*three, 2);
    EXPECT_EQ(a->child_at(2), three);
    a->add_child(one); // already there: moves to the top
    EXPECT_EQ(a->child_at(2), one);

    // Adding to a new parent also takes the child out of the old one, so a child has one parent at
    // a time.
    b->add_child(two);
    EXPECT_EQ(two->parent(), b.get());
    EXPECT_EQ(a->num_children(), 2);
    EXPECT_TRUE(b->contains(two.get()));

    b->add_child(a);
    // b already holds a, so this would close a loop in the tree and is refused.
    EXPECT_THROW(a->add_child(b), std::invalid_argument);
    EXPECT_THROW(a->add_child(nullptr), std::invalid_argument);
    EXPECT_THROW(a->add_child_at(std::make_shared<Quad>(1, 1), 5), std::out_of_range);
    EXPECT_THROW(a->child_at(-1), std::out_of_range);

    a->remove_children();
    EXPECT_EQ(one->parent(), nullptr);
    EXPECT_EQ(a->num_children(), 0);
}

TEST(ContainerTest, ChildrenOutliveTheirParentWithoutItsPointer)
{
    auto child = std::make_shared<Quad>(1, 1);
    {
        auto parent = std::make_shared<Container>();
        parent->add_child(child);
    }
    // The child lives on through its own shared_ptr; the dying parent has to clear the child's raw
    // parent pointer, or it would dangle.
    EXPECT_EQ(child->parent(), nullptr);
}

}
}
