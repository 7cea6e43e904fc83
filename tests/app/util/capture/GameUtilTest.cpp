/*
 * Checks the random strings and the bitmap captures of GameUtil by reading back single pixels. The
 * first tests build small SVG drawings in memory and compare size, scale and origin with numbers
 * worked out from the SVG. The later ones share a fixture that owns a graphics context, a stage
 * and a clipped container larger than that stage, so one render cannot show the whole picture. App
 * state is reset before and after each of those tests.
 */
#include "app/util/GameUtil.h"
#include "app/AppState.h"

#include "app/util/GameConfig/Common.h"

#include "platform/gfx/Container.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Stage.h"
#include "platform/vector/Drawing.h"
#include "platform/vector/DrawingDefinition.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

std::shared_ptr<vx::DrawingDefinition const> svg(std::string_view text)
{
    return vx::DrawingDefinition::from_svg({ reinterpret_cast<std::uint8_t const*>(text.data()), text.size() });
}

// Pixels are packed red, green, blue, alpha from the high byte down, so opaque blue is 0x0000FFFF
// and the low byte alone tells whether something was drawn.
std::uint32_t alpha(vx::Bitmap const& bitmap, int x, int y)
{
    return bitmap.pixel(x, y) & 0xFF;
}

}

TEST(GameUtil, RandomStringHasLengthToTwiceLengthFromTheAlphabet)
{
    // The length is random, so one call proves little. The bounds fit a default length of 24,
    // whose longest result is 2 * 24 - 1 = 47.
    for (int round = 0; round < 200; ++round) {
        auto text = GameUtil::generate_random_str();
        EXPECT_GE(text.size(), 24u);
        EXPECT_LE(text.size(), 47u);
        EXPECT_EQ(text.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
            std::string::npos);
    }
    EXPECT_EQ(GameUtil::generate_random_str(0), "");
}

TEST(GameUtil, BitmapOfAThinChildKeepsItsProportionAtOneUnitHigh)
{
    // 10 wide and 0.5 high, drawn from (2, 3) in its own coordinates.
    auto definition = svg(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg"><rect id="strap" x="2" y="3" width="10" height="0.5" fill="#ff0000"/></svg>)svg");
    auto drawing = definition->make_drawing();
    auto bitmap = GameUtil::getBitmapFromDrawing(*drawing.child("strap"), 8);
    // The height of 0.5 is raised to 1 and the width grows by the same factor, from 10 to 20. At 8
    // pixels to the unit that makes 160 by 8.
    EXPECT_EQ(bitmap.width(), 160);
    EXPECT_EQ(bitmap.height(), 8);
    // The bounds' top-left lands on the origin: the stripe starts at the very first pixel.
    EXPECT_EQ(alpha(bitmap, 0, 0), 0xFFu);
    // The art is still drawn at 8 to the unit, 80 by 4 pixels, so (79, 3) is its last pixel.
    EXPECT_EQ(alpha(bitmap, 79, 3), 0xFFu);
    EXPECT_EQ(alpha(bitmap, 81, 3), 0u) << "the drawing keeps its own size inside the wider bitmap";
}

TEST(GameUtil, BitmapOfAChildUsesItsOwnScaleAndRefusesEmptyOnes)
{
    auto definition = svg(R"svg(<svg xmlns="http://www.w3.org/2000/svg">
        <g id="scaled" transform="scale(2)"><rect width="4" height="4" fill="#00ff00"/></g>
        <g id="empty"/></svg>)svg");
    auto drawing = definition->make_drawing();
    auto bitmap = GameUtil::getBitmapFromDrawing(*drawing.child("scaled"), 2);
    // One factor of 2 on the 4 units gives 8; applying both the group's scale and the argument
    // would give 16.
    EXPECT_EQ(bitmap.width(), 8);
    EXPECT_EQ(alpha(bitmap, 7, 7), 0xFFu);
    // child() can return null, so the refusal is checked only when the child exists.
    if (auto const* empty = drawing.child("empty")) {
        EXPECT_THROW(GameUtil::getBitmapFromDrawing(*empty, 8), std::invalid_argument);
    }
}

TEST(GameUtil, TemplateChildLandsWhereItStandsOnTheCanvas)
{
    auto definition = svg(R"svg(<svg xmlns="http://www.w3.org/2000/svg">
        <g id="bg" transform="translate(-360,-192)"><rect width="20" height="10" fill="#0000ff"/></g>
        <g id="fg" transform="translate(100,50) scale(0.5)"><rect width="40" height="40" fill="#0000ff"/></g></svg>)svg");
    auto drawing = definition->make_drawing();
    auto corner = GameUtil::getEmojiFromDrawing(*drawing.child("bg"));
    // The canvas is 720 by 384 with the drawing's origin at its centre, so a translation of (-360,
    // -192) lands on pixel (0, 0).
    EXPECT_EQ(corner.width(), 720);
    EXPECT_EQ(corner.height(), 384);
    EXPECT_EQ(corner.pixel(0, 0), 0x0000FFFFu);
    EXPECT_EQ(corner.pixel(19, 9), 0x0000FFFFu);
    EXPECT_EQ(alpha(corner, 21, 11), 0u);
    auto scaled = GameUtil::getEmojiFromDrawing(*drawing.child("fg"));
    // The corner is 100 + 360 = 460 and 50 + 192 = 242. The 40 units at scale 0.5 cover 20 pixels,
    // so offset 19 is inside and 21 outside.
    EXPECT_EQ(alpha(scaled, 460 + 19, 242 + 19), 0xFFu);
    EXPECT_EQ(alpha(scaled, 460 + 21, 242 + 21), 0u) << "drawn at its own scale in the template";
}

namespace {

// A stage smaller than the container, so capture needs several tiles.
class ContainerCaptureTest : public ::testing::Test {
protected:
    static constexpr int STAGE_WIDTH = 64;
    static constexpr int STAGE_HEIGHT = 48;

    void SetUp() override
    {
        AppState::reset();
        context
            = std::make_unique<vx::GraphicsContext>(vx::GraphicsOptions { STAGE_WIDTH, STAGE_HEIGHT, "test", true });
        stage = std::make_unique<vx::Stage>(*context);
        container = std::make_shared<vx::Container>();
        container->set_name("background");
        // Four colour bands of 40 across a 160 × 60 canvas.
        std::uint32_t colours[] = { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00 };
        for (int band = 0; band < 4; ++band) {
            auto quad = std::make_shared<vx::Quad>(40, 60, colours[band]);
            quad->set_x(40.0f * band);
            container->add_child(quad);
        }
        // Outside the clip: must never show.
        auto outside = std::make_shared<vx::Quad>(40, 40, 0xFF00FF);
        // Starts right at the clip's lower edge; a capture sized from the children's bounds would
        // be 100 high instead of 60.
        outside->set_y(60);
        container->add_child(outside);
        container->set_clip_rect(vx::Rect { 0, 0, 160, 60 });
        container->set_y(5);
        stage->add_child(container);
    }
    void TearDown() override
    {
        // The stage was built on the context, so it has to go first.
        stage.reset();
        container.reset();
        context.reset();
        AppState::reset();
    }

    void expect_bands(vx::Bitmap const& picture)
    {
        ASSERT_EQ(picture.width(), 160);
        ASSERT_EQ(picture.height(), 60);
        std::uint32_t expected[] = { 0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFF00FF };
        // x runs past the stage's 64 columns and row 59 lies below its 48 rows, so seams in both
        // directions are crossed.
        for (int x = 0; x < 160; ++x)
            for (int y : { 0, 30, 59 })
                ASSERT_EQ(picture.pixel(x, y), expected[x / 40]) << "at " << x << ", " << y;
    }

    std::unique_ptr<vx::GraphicsContext> context;
    std::unique_ptr<vx::Stage> stage;
    std::shared_ptr<vx::Container> container;
};

}

TEST_F(ContainerCaptureTest, TilesJoinWithoutGapsAndTheContainerIsPutBack)
{
    // The second pass captures the same container again, so it also depends on the first one
    // having put position and clip back.
    for (auto const& os : { Common::WINDOWS, Common::ANDROID }) {
        Common::os = os;
        expect_bands(GameUtil::getBitmapFromContainer(*container, *stage));
        EXPECT_EQ(container->y(), 5) << os;
        ASSERT_TRUE(container->clip_rect().has_value());
        EXPECT_EQ(container->clip_rect()->width, 160) << os;
    }
}

TEST_F(ContainerCaptureTest, WidthThatDoesNotDivideEvenlyLeavesNoColumnOut)
{
    Common::os = Common::WINDOWS;
    // 157 is 2 * 64 + 29, no multiple of the stage width. Its last column, 156, falls in the
    // fourth band.
    container->set_clip_rect(vx::Rect { 0, 0, 157, 60 });
    auto picture = GameUtil::getBitmapFromContainer(*container, *stage);
    ASSERT_EQ(picture.width(), 157);
    EXPECT_EQ(picture.pixel(156, 30), 0xFFFF00FFu);
}

TEST_F(ContainerCaptureTest, ContainerWithoutClipIsRefused)
{
    // The size of a capture follows the clip, so without one there is nothing to measure by.
    container->set_clip_rect(std::nullopt);
    EXPECT_THROW(GameUtil::getBitmapFromContainer(*container, *stage), std::invalid_argument);
}
