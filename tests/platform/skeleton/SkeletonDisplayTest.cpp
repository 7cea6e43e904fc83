#include "TestPack.h"

#include "platform/gfx/GfxTestSupport.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeleton/SkeletonDisplay.h"

namespace vx::test {
namespace {

constexpr std::uint32_t BLACK = 0x000000FF;
constexpr std::uint32_t RED = 0xFF0000FF;
constexpr std::uint32_t BLUE = 0x0000FFFF;
constexpr std::uint32_t GREEN = 0x00FF00FF;
constexpr std::uint32_t YELLOW = 0xFFFF00FF;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t MAGENTA = 0xFF00FFFF;

// The fixture puppet at rest, in stage pixels: body red over [18, 30) x [20, 36), the back arm
// under it at [18, 22) x [22, 34), the front arm over it at [26, 30) x [22, 34); the head
// skeleton on the body's origin (24, 20): face [19, 29) x [10, 20), eye [25, 27) x [13, 15).
class SkeletonDisplayTest : public GfxTest {
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        factory = SkeletonFactory::parse("fixture.zip", fixture_pack());
        puppet = factory->build("puppet");
        stage->add_child(puppet->display());
        clock.add(*puppet);
    }

    Skeleton& head() { return *puppet->find_bone("Head")->child(); }

    std::shared_ptr<SkeletonFactory> factory;
    std::unique_ptr<Skeleton> puppet;
    SkeletonClock clock;
};

TEST_F(SkeletonDisplayTest, DrawsBonesInBoneOrderWithChildSkeletonsInPlace)
{
    Bitmap const picture = frame();
    EXPECT_TRUE(pixel_near(picture, 5, 5, BLACK));
    // The back arm comes before the body, the front arm after it.
    EXPECT_TRUE(pixel_near(picture, 20, 28, RED));
    EXPECT_TRUE(pixel_near(picture, 28, 28, BLUE));
    EXPECT_TRUE(pixel_near(picture, 24, 34, RED));
    EXPECT_TRUE(pixel_near(picture, 21, 12, GREEN));
    EXPECT_TRUE(pixel_near(picture, 25, 13, WHITE));
    EXPECT_TRUE(pixel_near(picture, 27, 13, GREEN));
    EXPECT_TRUE(pixel_near(picture, 36, 22, BLACK));

    EXPECT_EQ(puppet->display()->bounds(), (Rect { 18, 10, 12, 26 }));
    EXPECT_EQ(stage->hit_test({ 28, 28 }), puppet->display().get());
    EXPECT_EQ(stage->hit_test({ 35, 15 }), stage.get());
}

TEST_F(SkeletonDisplayTest, AnimationsMoveAndSwitchPicturesAsTheClockAdvances)
{
    puppet->play("wave");
    head().play("blink");
    EXPECT_TRUE(pixel_near(frame(), 28, 28, BLUE));

    // Half way the front arm is turned up and out to [28, 40) x [20, 24); the eye is switched off.
    clock.advance(0.5);
    Bitmap picture = frame();
    EXPECT_TRUE(pixel_near(picture, 36, 22, BLUE));
    EXPECT_TRUE(pixel_near(picture, 28, 28, RED));
    EXPECT_TRUE(pixel_near(picture, 25, 13, GREEN));

    // Both loops start over.
    clock.advance(0.5);
    picture = frame();
    EXPECT_TRUE(pixel_near(picture, 28, 28, BLUE));
    EXPECT_TRUE(pixel_near(picture, 25, 13, WHITE));

    // A skin is an animation of the child skeleton that switches its pictures.
    head().play("skin_2");
    EXPECT_TRUE(pixel_near(frame(), 21, 12, YELLOW));
    head().play("skin_1");
    EXPECT_TRUE(pixel_near(frame(), 21, 12, GREEN));
}

TEST_F(SkeletonDisplayTest, ReplacedPicturesSitAtTheOffsetInTheBonesSpace)
{
    Bone& face = *puppet->find_bone("Face", Skeleton::Search::DEEP);
    face.set_texture(solid_texture(4, 4, MAGENTA), { -2, -8 });
    Bitmap picture = frame();
    EXPECT_TRUE(pixel_near(picture, 23, 13, MAGENTA));
    EXPECT_TRUE(pixel_near(picture, 20, 18, BLACK));
    // Bones drawn later still cover it.
    EXPECT_TRUE(pixel_near(picture, 25, 13, WHITE));

    // The offset turns with the bone: at half the wave the front arm points along +x.
    Bone& arm = *puppet->find_bone("Arm Front");
    arm.set_texture(solid_texture(2, 2, MAGENTA), { 0, 10 });
    puppet->play("wave");
    clock.advance(0.5);
    EXPECT_TRUE(pixel_near(frame(), 39, 21, MAGENTA));

    face.clear_texture();
    EXPECT_TRUE(pixel_near(frame(), 20, 18, GREEN));
}

TEST_F(SkeletonDisplayTest, HiddenAndTintedBones)
{
    puppet->find_bone("Arm Front")->set_visible(false);
    puppet->find_bone("Head")->set_visible(false);
    puppet->find_bone("Body")->set_color(0x808080);
    Bitmap picture = frame();
    EXPECT_TRUE(pixel_near(picture, 28, 28, 0x800000FF));
    EXPECT_TRUE(pixel_near(picture, 21, 12, BLACK));
    EXPECT_TRUE(pixel_near(picture, 25, 13, BLACK));
    EXPECT_EQ(puppet->display()->bounds(), (Rect { 18, 20, 12, 16 }));

    puppet->find_bone("Head")->set_visible(true);
    EXPECT_TRUE(pixel_near(frame(), 21, 12, GREEN));
}

TEST_F(SkeletonDisplayTest, DisplayOutlivingItsSkeletonDrawsNothing)
{
    auto display = puppet->display();
    puppet.reset();
    EXPECT_TRUE(pixel_near(frame(), 28, 28, BLACK));
    clock.advance(0.1);
}

// A page whose left half is magenta and right half yellow, 4 x 4 pixels each.
std::shared_ptr<Texture> two_colour_page()
{
    Bitmap page(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            page.set_pixel(x, y, x < 4 ? MAGENTA : YELLOW);
    return Texture::from_bitmap(std::move(page));
}

TEST_F(SkeletonDisplayTest, BonesAndPackPicturesDrawFromPartsOfASharedPage)
{
    auto const page = two_colour_page();
    Bone& face = *puppet->find_bone("Face", Skeleton::Search::DEEP);
    face.set_texture(page, { -2, -8 }, Rect { 4, 0, 4, 4 });
    EXPECT_EQ(face.region(), (Rect { 4, 0, 4, 4 }));
    EXPECT_TRUE(pixel_near(frame(), 23, 13, YELLOW));
    // The face is now the region's 4 x 4 at (22, 12), not the whole page.
    EXPECT_EQ(puppet->display()->bounds(), (Rect { 18, 12, 12, 24 }));

    // The body's pack picture comes from the page's magenta half, stretched over its own area;
    // the other pictures still come from the atlas.
    int const body = puppet->find_bone("Body")->picture();
    std::vector<Rect> uv(static_cast<std::size_t>(body) + 1);
    uv[static_cast<std::size_t>(body)] = { 0, 0, 0.5F, 1 };
    puppet->set_picture_page(page, uv);
    Bitmap picture = frame();
    EXPECT_TRUE(pixel_near(picture, 24, 34, MAGENTA));
    EXPECT_TRUE(pixel_near(picture, 28, 28, BLUE));
    puppet->set_picture_page(nullptr, {});
    EXPECT_TRUE(pixel_near(frame(), 24, 34, RED));
}

}
}
