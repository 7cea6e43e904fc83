/*
 * Renders a masked layer on a 64 by 32 stage and reads the frame back to check how much of its
 * child the mask lets through. The fixture puts a red child, 50 wide, in the layer and keeps a
 * mask 40 wide ready; a test assigns the mask, calls frame() and compares sample points with
 * expected colours. Where the result of frame() is dropped, the render itself is the step that
 * counts, since later checks depend on what the layer has already drawn.
 */
#include "app/util/custom/PixelMaskDisplayObject.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Stage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

namespace {

using vx::Bitmap;
using vx::Container;
using vx::Quad;

constexpr int WIDTH = 64;
constexpr int HEIGHT = 32;

::testing::AssertionResult near(Bitmap const& bitmap, int x, int y, std::uint32_t expected)
{
    std::uint32_t actual = bitmap.pixel(x, y);
    // Compares the four channels one by one with a tolerance of 3, since half alpha may round to
    // 0x7F or 0x80.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 3) {
            std::ostringstream out;
            // The coordinates are written before std::hex, so they print in decimal and the
            // colours in hex.
            out << "pixel (" << x << ", " << y << ") is " << std::hex << actual << ", expected " << expected;
            return ::testing::AssertionFailure() << out.str();
        }
    return ::testing::AssertionSuccess();
}

// The mask, 40 wide: opaque, half, transparent and opaque bands of 10 each.
std::shared_ptr<Container> banded_mask()
{
    auto mask = std::make_shared<Container>();
    auto band = [&](float x, float alpha) {
        auto quad = std::make_shared<Quad>(10, 20);
        quad->set_x(x);
        quad->set_alpha(alpha);
        mask->add_child(quad);
    };
    band(0, 1);
    band(10, 0.5f);
    band(20, 0);
    band(30, 1);
    return mask;
}

class PixelMaskDisplayObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = std::make_unique<vx::GraphicsContext>(vx::GraphicsOptions { WIDTH, HEIGHT, "test", true });
        stage = std::make_unique<vx::Stage>(*context);
        layer = std::make_shared<PixelMaskDisplayObject>(-1, false);
        // Reaches 10 beyond the mask's width.
        child = std::make_shared<Quad>(50, 20, 0xFF0000);
        layer->add_child(child);
        stage->add_child(layer);
        mask = banded_mask();
    }
    void TearDown() override
    {
        // The stage and the layer are let go before the context they were drawn with.
        stage.reset();
        layer.reset();
        context.reset();
    }

    Bitmap frame()
    {
        stage->render();
        return stage->read_back_buffer(0, 0, WIDTH, HEIGHT);
    }

    // Colour at the middle of each 10-wide band, the last one beyond the mask.
    void expect_bands(Bitmap const& picture, std::array<std::uint32_t, 5> const& colours)
    {
        // The samples are x = 5, 15, 25, 35 and 45 at y = 10, well away from the band edges.
        for (int band = 0; band < 5; ++band)
            EXPECT_TRUE(near(picture, band * 10 + 5, 10, colours[band])) << "band " << band;
    }

    std::unique_ptr<vx::GraphicsContext> context;
    std::unique_ptr<vx::Stage> stage;
    std::shared_ptr<PixelMaskDisplayObject> layer;
    std::shared_ptr<Quad> child;
    std::shared_ptr<Container> mask;
};

constexpr std::uint32_t RED = 0xFF0000FF;
// Half of 255 over the black background gives 0x80, while the alpha read back stays FF.
constexpr std::uint32_t HALF_RED = 0x800000FF;
constexpr std::uint32_t BLACK = 0x000000FF;

TEST_F(PixelMaskDisplayObjectTest, ShowsChildrenInProportionToTheMaskAndCutsThemAtItsEdge)
{
    expect_bands(frame(), { RED, RED, RED, RED, RED });
    layer->set_mask(mask);
    expect_bands(frame(), { RED, HALF_RED, BLACK, RED, BLACK });
    layer->set_inverted(true);
    EXPECT_TRUE(layer->inverted());
    // Inverting swaps opaque and transparent, leaves the half band at 1 - 0.5 = 0.5, and still
    // shows nothing beyond the mask's own area.
    expect_bands(frame(), { BLACK, HALF_RED, RED, BLACK, BLACK });
}

TEST_F(PixelMaskDisplayObjectTest, ANonAnimatedLayerKeepsItsPictureUntilTheMaskIsAssignedAgain)
{
    layer->set_mask(mask);
    frame();
    child->set_color(0x00FF00);
    expect_bands(frame(), { RED, HALF_RED, BLACK, RED, BLACK });
    // Assigning the same mask object again is enough to have the picture redrawn.
    layer->set_mask(mask);
    expect_bands(frame(), { 0x00FF00FF, 0x008000FF, BLACK, 0x00FF00FF, BLACK });

    layer->set_isAnimated(true);
    child->set_color(0x0000FF);
    expect_bands(frame(), { 0x0000FFFF, 0x000080FF, BLACK, 0x0000FFFF, BLACK });
}

TEST_F(PixelMaskDisplayObjectTest, AMaskOfAnotherSizeCutsAtItsOwnEdge)
{
    layer->set_mask(mask);
    frame();
    auto narrow = std::make_shared<Container>();
    narrow->add_child(std::make_shared<Quad>(20, 20));
    layer->set_mask(narrow);
    expect_bands(frame(), { RED, RED, BLACK, BLACK, BLACK });
    // Going back to the wider mask shows that the masked area can grow again as well as shrink.
    layer->set_mask(mask);
    expect_bands(frame(), { RED, HALF_RED, BLACK, RED, BLACK });
}

TEST_F(PixelMaskDisplayObjectTest, ThePictureComesBackAfterTheContextIsMadeAgain)
{
    layer->set_mask(mask);
    Bitmap before = frame();
    context->recreate();
    Bitmap after = frame();
    expect_bands(after, { RED, HALF_RED, BLACK, RED, BLACK });
    // The redrawn picture has to match the first one exactly, not just within the tolerance of
    // near().
    EXPECT_EQ(after, before);

    // A disposed layer no longer listens for new contexts.
    layer->dispose();
    context->recreate();
    EXPECT_EQ(layer->num_children(), 1);
}

TEST_F(PixelMaskDisplayObjectTest, DroppingTheMaskShowsTheChildrenUnmasked)
{
    layer->set_mask(mask);
    frame();
    layer->set_mask(nullptr);
    expect_bands(frame(), { RED, RED, RED, RED, RED });
}

TEST_F(PixelMaskDisplayObjectTest, AMaskWithoutSizeIsRefusedAndTheOldMaskStays)
{
    layer->set_mask(mask);
    auto flat = std::make_shared<Quad>(0, 20);
    try {
        layer->set_mask(flat);
        FAIL() << "a mask of width 0 was taken";
    } catch (std::invalid_argument const& error) {
        EXPECT_STREQ(error.what(), "Mask must have dimensions. Current dimensions are 0x20.");
    }
    auto fractional = std::make_shared<Quad>(12.5f, 0);
    EXPECT_THROW(layer->set_mask(fractional), std::invalid_argument);
    try {
        // The throw is already proven by the check above, so this block just compares the text,
        // which keeps the fraction of 12.5.
        layer->set_mask(fractional);
    } catch (std::invalid_argument const& error) {
        EXPECT_STREQ(error.what(), "Mask must have dimensions. Current dimensions are 12.5x0.");
    }
    expect_bands(frame(), { RED, HALF_RED, BLACK, RED, BLACK });
}

TEST_F(PixelMaskDisplayObjectTest, TheLayersPlaceAndAlphaApplyOnce)
{
    layer->set_position(4, 6);
    layer->set_alpha(0.5f);
    layer->set_mask(mask);
    Bitmap picture = frame();
    // With the layer at (4, 6), point (9, 16) is (5, 10) inside it: opaque mask times 0.5 gives
    // 0x80. Alpha applied twice would give 0x40.
    EXPECT_TRUE(near(picture, 9, 16, HALF_RED));
    // x = 15 inside the layer is the half band, so 0.5 * 0.5 = 0.25 gives 0x40.
    EXPECT_TRUE(near(picture, 19, 16, 0x400000FF));
    // One pixel above the layer's top; the next check is one pixel left of its edge.
    EXPECT_TRUE(near(picture, 9, 5, BLACK));
    EXPECT_TRUE(near(picture, 3, 16, BLACK));
}

}
