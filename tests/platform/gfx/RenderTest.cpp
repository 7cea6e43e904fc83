/*
 * Renders small scenes on the headless stage and compares sampled pixels, or the painter's count
 * of draw calls, with values worked out by hand. The usual path is to hang objects on the stage,
 * call frame and sample the bitmap; the tests of reading back and direct drawing call the stage
 * themselves. Samples often sit just inside and just outside an edge, so a shift of one pixel
 * shows. Quads take colours as 0xRRGGBB, while bitmaps and read pixels are 0xRRGGBBAA.
 */
#include "GfxTestSupport.h"

#include "platform/gfx/BlendMode.h"
#include "platform/gfx/ColorMatrixFilter.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Painter.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/TiledImage.h"

namespace vx::test {
namespace {

using RenderTest = GfxTest;

TEST_F(RenderTest, QuadsLandWhereTheTreePutsThemWithAlpha)
{
    auto holder = std::make_shared<Container>();
    holder->set_position(10, 5);
    holder->set_alpha(0.5f);
    auto quad = std::make_shared<Quad>(4, 3, 0xFF8000);
    quad->set_position(2, 1);
    holder->add_child(quad);
    stage->add_child(holder);
    stage->set_color(0x000040);

    // The quad starts at (10 + 2, 5 + 1) and covers x 12 to 15 and y 6 to 8. Its alpha comes from
    // the holder: half of 0xFF8000 plus half of the stage's 0x000040 is 0x804020.
    Bitmap picture = frame();
    EXPECT_TRUE(pixel_near(picture, 12, 6, 0x804020FF));
    EXPECT_TRUE(pixel_near(picture, 15, 8, 0x804020FF));
    EXPECT_TRUE(pixel_near(picture, 16, 6, 0x000040FF));
    EXPECT_TRUE(pixel_near(picture, 12, 9, 0x000040FF));
    EXPECT_TRUE(pixel_near(picture, 11, 6, 0x000040FF));
}

TEST_F(RenderTest, ImagesKeepTheBitmapsOrientationAndTint)
{
    Bitmap bitmap(2, 2);
    bitmap.set_pixel(0, 0, 0xFF0000FF);
    bitmap.set_pixel(1, 0, 0x00FF00FF);
    bitmap.set_pixel(0, 1, 0x0000FFFF);
    bitmap.set_pixel(1, 1, 0xFFFFFFFF);
    auto texture = Texture::from_bitmap(bitmap);
    auto image = std::make_shared<Image>(texture);
    image->set_scale(10);
    stage->add_child(image);

    auto tinted = std::make_shared<Image>(texture);
    tinted->set_position(30, 0);
    tinted->set_scale(10);
    tinted->set_color(0x808080);
    stage->add_child(tinted);

    // Each texel covers ten pixels. The samples at 2 and 17 lie outside the texel centres at 5 and
    // 15, where even smooth sampling does not mix in a neighbour.
    Bitmap picture = frame();
    EXPECT_TRUE(pixel_near(picture, 2, 2, 0xFF0000FF));
    EXPECT_TRUE(pixel_near(picture, 17, 2, 0x00FF00FF));
    EXPECT_TRUE(pixel_near(picture, 2, 17, 0x0000FFFF));
    EXPECT_TRUE(pixel_near(picture, 17, 17, 0xFFFFFFFF));
    // The tint multiplies each channel: white becomes 0x808080 and the red texel 0x800000.
    EXPECT_TRUE(pixel_near(picture, 47, 17, 0x808080FF));
    EXPECT_TRUE(pixel_near(picture, 32, 2, 0x800000FF));
}

TEST_F(RenderTest, ClipRectanglesCutDrawingAndNest)
{
    auto outer = std::make_shared<Container>();
    outer->set_position(4, 4);
    outer->set_clip_rect(Rect { 0, 0, 20, 20 });
    auto inner = std::make_shared<Container>();
    inner->set_position(10, 0);
    inner->set_clip_rect(Rect { 0, 5, 30, 30 });
    inner->add_child(std::make_shared<Quad>(40, 40, 0xFFFFFF));
    outer->add_child(inner);
    stage->add_child(outer);

    // On the stage the outer clip covers 4 to 23 both ways. The inner container starts at (14, 4)
    // and its clip 5 lower, at y 9, so what remains is x 14 to 23 and y 9 to 23.
    Bitmap picture = frame();
    EXPECT_TRUE(pixel_near(picture, 14, 9, 0xFFFFFFFF)); // inside both
    EXPECT_TRUE(pixel_near(picture, 23, 23, 0xFFFFFFFF)); // last pixel of the outer clip
    EXPECT_TRUE(pixel_near(picture, 24, 10, 0x000000FF)); // right of the outer clip
    EXPECT_TRUE(pixel_near(picture, 14, 8, 0x000000FF)); // above the inner clip
    EXPECT_TRUE(pixel_near(picture, 13, 10, 0x000000FF)); // left of the inner child
}

TEST_F(RenderTest, BlendModesCombineWithWhatIsBelow)
{
    // The first factor scales the quad being drawn, here to nothing; the second scales what is
    // below by the quad's alpha. At alpha 0.5 the opaque 0x604020 becomes 0x302010 with alpha
    // 0x80.
    BlendMode::register_mode("keep-under", BlendFactor::Zero, BlendFactor::SrcAlpha);
    // The top colour is given before alpha is multiplied in, the expected one after. For the red
    // channel, normal gives 0x80 + 0x60 / 2 = 0xB0, add gives 0x20 + 0x60 = 0x80, multiply halves
    // 0x60 to 0x30, and screen gives 0x80 + 0x60 - 0x30 = 0xB0. With none the top replaces
    // everything, alpha included.
    struct Case {
        char const* mode;
        std::uint32_t top;
        float alpha;
        std::uint32_t expected;
    };
    // Below: premultiplied 0x604020 opaque.
    Case const cases[] = {
        { "normal", 0xFF0000, 0.5f, 0xB02010FF },
        { "add", 0x204060, 1.0f, 0x808080FF },
        { "multiply", 0x808080, 1.0f, 0x302010FF },
        { "screen", 0x808080, 1.0f, 0xB0A090FF },
        { "none", 0x00FF00, 0.5f, 0x00800080 },
        { "keep-under", 0xFFFFFF, 0.5f, 0x30201080 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.mode);
        // Starts each case from a clean stage, so that no earlier quad lies below the pair under
        // test.
        stage->remove_children();
        stage->add_child(std::make_shared<Quad>(8, 8, 0x604020));
        auto top = std::make_shared<Quad>(8, 8, c.top);
        top->set_alpha(c.alpha);
        top->set_blend_mode(c.mode);
        stage->add_child(top);
        EXPECT_TRUE(pixel_near(frame(), 4, 4, c.expected, 3));
    }
}

TEST_F(RenderTest, ColorMatrixDarkensAndFlattensOnTheUsualScale)
{
    auto filter = std::make_shared<ColorMatrixFilter>();
    filter->adjust_brightness(-0.5f);
    filter->adjust_contrast(-0.5f);
    // Brightness first: 0.8 -> 0.3, then contrast halves about mid-grey: 0.4.
    auto container = std::make_shared<Container>();
    container->add_child(std::make_shared<Quad>(8, 8, 0xCCCCCC));
    container->set_filter(filter);
    stage->add_child(container);

    auto half = std::make_shared<Quad>(8, 8, 0xCCCCCC);
    half->set_position(10, 0);
    half->set_alpha(0.5f);
    auto brighter = std::make_shared<ColorMatrixFilter>();
    // The filter has to work on the colour before alpha: 0.8 + 0.2 = 1.0, then halved to 0x80.
    // Adding 0.2 to the already halved 0.4 would give 0.6, or 0x99.
    brighter->adjust_brightness(0.2f);
    half->set_filter(brighter);
    stage->add_child(half);

    Bitmap picture = frame();
    EXPECT_TRUE(pixel_near(picture, 4, 4, 0x666666FF, 3));
    // Straight colour 1.0 at half alpha over black.
    EXPECT_TRUE(pixel_near(picture, 14, 4, 0x808080FF, 3));
    EXPECT_FALSE(filter->is_identity());
}

TEST_F(RenderTest, TiledImageRepeatsFromTheCornerAndCutsTheEdges)
{
    Bitmap bitmap(4, 4);
    bitmap.fill(0x000000FF);
    bitmap.set_pixel(0, 0, 0xFFFFFFFF);
    // Ten by six over a 4 by 4 tile gives columns at 0, 4 and 8 and rows at 0 and 4, the last of
    // each cut to two pixels. Each tile's white corner marks where it begins.
    auto tiles = std::make_shared<TiledImage>(Texture::from_bitmap(bitmap), 10, 6);
    stage->add_child(tiles);
    stage->set_color(0x0000FF);

    Bitmap picture = frame();
    for (Point p : { Point { 0, 0 }, Point { 4, 0 }, Point { 8, 4 } })
        EXPECT_TRUE(pixel_near(picture, static_cast<int>(p.x), static_cast<int>(p.y), 0xFFFFFFFF, 40));
    EXPECT_TRUE(pixel_near(picture, 9, 5, 0x000000FF, 40));
    // The first pixels past the right and bottom edges show the stage colour, so the cut tiles do
    // not spill over.
    EXPECT_TRUE(pixel_near(picture, 10, 0, 0x0000FFFF));
    EXPECT_TRUE(pixel_near(picture, 0, 6, 0x0000FFFF));
    EXPECT_FLOAT_EQ(tiles->width(), 10);
}

TEST_F(RenderTest, NeighbouringImagesOfOneTextureShareADrawCall)
{
    std::vector<std::shared_ptr<Texture>> textures;
    for (int i = 0; i < 10; ++i)
        textures.push_back(solid_texture(2, 2, 0xFFFFFFFF));
    // Draws 1000 images, the texture of each chosen by pick from its index, and returns the draw
    // calls of that one frame. The counter is reset just before rendering, so earlier frames do
    // not add to it.
    auto draws_for = [&](auto pick) {
        stage->remove_children();
        for (int i = 0; i < 1000; ++i) {
            auto image = std::make_shared<Image>(textures[pick(i)]);
            image->set_position(static_cast<float>(i % 60), static_cast<float>(i / 60 % 40));
            stage->add_child(image);
        }
        context->painter().reset_draw_calls();
        stage->render();
        return context->painter().draw_calls();
    };
    EXPECT_EQ(draws_for([](int) { return 0; }), 1);
    // Ten runs of 100 images make ten batches, while alternating textures leave no two neighbours
    // alike and cost 1000 calls. Only neighbours are merged, because drawing order has to be kept.
    EXPECT_EQ(draws_for([](int i) { return i / 100; }), 10);
    EXPECT_EQ(draws_for([](int i) { return i % 2; }), 1000);

    // A state change breaks the batch even on the same texture.
    stage->remove_children();
    // The middle image adds while the outer two blend normally. The third cannot join the first
    // across it, hence three calls.
    for (int i = 0; i < 3; ++i) {
        auto image = std::make_shared<Image>(textures[0]);
        if (i == 1)
            image->set_blend_mode(BlendMode::ADD);
        stage->add_child(image);
    }
    context->painter().reset_draw_calls();
    stage->render();
    EXPECT_EQ(context->painter().draw_calls(), 3);
}

TEST_F(RenderTest, ReleasedTexturesDrawNothing)
{
    auto texture = solid_texture(4, 4, 0xFFFFFFFF);
    stage->add_child(std::make_shared<Image>(texture));
    // The image still holds the texture, so rendering meets one that has no GL name any more and
    // has to leave the stage's black untouched.
    texture->release();
    EXPECT_TRUE(texture->released());
    EXPECT_EQ(texture->gl_name(), 0u);
    EXPECT_TRUE(pixel_near(frame(), 1, 1, 0x000000FF));
    EXPECT_THROW(Texture::from_bitmap(Bitmap()), std::invalid_argument);
}

TEST_F(RenderTest, BackBufferReadsComeTopRowFirstForAnyRegion)
{
    auto quad = std::make_shared<Quad>(3, 2, 0x00FF00);
    quad->set_position(20, 30);
    stage->add_child(quad);
    stage->render();

    // The region begins one pixel left of and above the quad, so the quad fills columns 1 to 3 and
    // rows 1 to 2 of the result.
    Bitmap region = stage->read_back_buffer(19, 29, 5, 4);
    EXPECT_TRUE(pixel_near(region, 0, 0, 0x000000FF));
    EXPECT_TRUE(pixel_near(region, 1, 1, 0x00FF00FF));
    EXPECT_TRUE(pixel_near(region, 3, 2, 0x00FF00FF));
    EXPECT_TRUE(pixel_near(region, 1, 3, 0x000000FF));
    // Columns 60 to 69 reach past the 64 pixel width; such a region is refused, not cut to fit.
    EXPECT_THROW(stage->read_back_buffer(60, 0, 10, 1), std::invalid_argument);
}

TEST_F(RenderTest, DrawsOneObjectIntoTheBackBufferIgnoringItsParents)
{
    auto parent = std::make_shared<Container>();
    parent->set_position(30, 30);
    parent->set_scale(3);
    auto object = std::make_shared<Container>();
    object->set_position(5, 0);
    object->add_child(std::make_shared<Quad>(4, 4, 0xFF0000));
    parent->add_child(object);
    stage->add_child(parent);

    // The given matrix stands in for the whole chain of parents: the object's own 5 less 2 puts
    // the quad at x 3 to 6, unscaled. The last argument clears the buffer first, here to
    // transparent.
    stage->draw_to_back_buffer(*object, Matrix::translation(-2, 0) * object->transformation_matrix(), 1, 0x00000000);
    Bitmap picture = stage->read_back_buffer(0, 0, WIDTH, HEIGHT);
    EXPECT_TRUE(pixel_near(picture, 3, 0, 0xFF0000FF));
    EXPECT_TRUE(pixel_near(picture, 6, 3, 0xFF0000FF));
    EXPECT_TRUE(pixel_near(picture, 7, 0, 0x00000000));
    EXPECT_TRUE(pixel_near(picture, 2, 0, 0x00000000));
}

TEST_F(RenderTest, PausedStageDrawsNothing)
{
    stage->add_child(std::make_shared<Quad>(4, 4, 0xFFFFFF));
    stage->pause();
    stage->set_color(0x0000FF);
    // Pausing stops render but not this direct call, which clears to red and draws the quad at
    // (10, 10).
    stage->draw_to_back_buffer(*stage->child_at(0), Matrix::translation(10, 10), 1, 0xFF0000FF);
    stage->render();
    Bitmap picture = stage->read_back_buffer(0, 0, WIDTH, HEIGHT);
    // Still red: had the paused render run, the quad at the stage's origin would have made this
    // pixel white.
    EXPECT_TRUE(pixel_near(picture, 0, 0, 0xFF0000FF));
    EXPECT_TRUE(pixel_near(picture, 11, 11, 0xFFFFFFFF));
    stage->resume();
    // After resume the normal frame is back and the quad is drawn at the origin again.
    EXPECT_TRUE(pixel_near(frame(), 0, 0, 0xFFFFFFFF));
}

}
}
