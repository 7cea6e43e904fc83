/*
 * Checks textures that can be drawn into. Objects are drawn into the texture, and the result is
 * checked either by reading its pixels back or by showing it through an Image on the stage and
 * capturing a frame. Quad colours are written 0xRRGGBB while pixels compare as 0xRRGGBBAA, so an
 * untouched texture reads 0x00000000 but an empty stage reads opaque black, 0x000000FF. The later
 * tests cover drawing in the middle of a frame, losing the context and outliving it.
 */
#include "GfxTestSupport.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/Painter.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/RenderTexture.h"

namespace vx::test {
namespace {

using RenderTextureTest = GfxTest;

TEST_F(RenderTextureTest, KeepsTheTopRowFirstAndShowsUprightThroughAnImage)
{
    auto texture = RenderTexture::create(8, 6);
    // Fills rows 0 and 1 of six, so row 2 is the first untouched one. A readback that came out
    // upside down would have the red in rows 4 and 5.
    Quad top(8, 2, 0xFF0000);
    texture->draw(top);
    Bitmap pixels = texture->read_pixels();
    EXPECT_TRUE(pixel_near(pixels, 0, 0, 0xFF0000FF));
    EXPECT_TRUE(pixel_near(pixels, 7, 1, 0xFF0000FF));
    EXPECT_TRUE(pixel_near(pixels, 0, 2, 0x00000000));

    auto image = std::make_shared<Image>(texture);
    image->set_position(10, 10);
    stage->add_child(image);
    Bitmap picture = frame();
    // With the image at (10, 10), picture pixel (12, 10) is texture pixel (2, 0), which is red.
    // Pixel (12, 13) is texture pixel (2, 3), still transparent, so the black stage shows through.
    EXPECT_TRUE(pixel_near(picture, 12, 10, 0xFF0000FF));
    EXPECT_TRUE(pixel_near(picture, 12, 13, 0x000000FF));
}

TEST_F(RenderTextureTest, PersistentTexturesAddUpOthersStartCleared)
{
    Quad left(2, 2, 0x00FF00);
    Quad right(2, 2, 0x0000FF);
    for (bool persistent : { true, false }) {
        SCOPED_TRACE(persistent);
        auto texture = RenderTexture::create(4, 2, persistent);
        texture->draw(left, Matrix::identity());
        texture->draw(right, Matrix::translation(2, 0));
        Bitmap pixels = texture->read_pixels();
        // Without persistence the second draw starts from a cleared texture, so the left quad is
        // gone. The right quad covers x 2 to 3 and is there either way.
        EXPECT_TRUE(pixel_near(pixels, 0, 0, persistent ? 0x00FF00FF : 0x00000000));
        EXPECT_TRUE(pixel_near(pixels, 3, 0, 0x0000FFFF));

        // A bundle counts as one drawing: the texture is not cleared between its draws, so both
        // quads remain even when it is not persistent.
        texture->draw_bundled([&] {
            texture->draw(left, Matrix::identity());
            texture->draw(right, Matrix::translation(2, 0));
        });
        pixels = texture->read_pixels();
        EXPECT_TRUE(pixel_near(pixels, 0, 0, 0x00FF00FF));
        EXPECT_TRUE(pixel_near(pixels, 3, 0, 0x0000FFFF));

        texture->clear();
        EXPECT_TRUE(pixel_near(texture->read_pixels(), 0, 0, 0x00000000));
    }
}

TEST_F(RenderTextureTest, ScaleGivesPixelsPerUnitAndBadSizesAreRefused)
{
    auto texture = RenderTexture::create(5, 3, false, 2);
    EXPECT_EQ(texture->pixel_width(), 10);
    EXPECT_EQ(texture->pixel_height(), 6);
    EXPECT_FLOAT_EQ(texture->width(), 5);
    Quad dot(1, 1, 0xFFFFFF);
    // At scale 2 the unit square at (4, 2) covers pixels [8, 10) x [4, 6), which makes x = 7 the
    // nearest pixel outside it.
    texture->draw(dot, Matrix::translation(4, 2));
    Bitmap pixels = texture->read_pixels();
    EXPECT_TRUE(pixel_near(pixels, 8, 4, 0xFFFFFFFF));
    EXPECT_TRUE(pixel_near(pixels, 9, 5, 0xFFFFFFFF));
    EXPECT_TRUE(pixel_near(pixels, 7, 4, 0x00000000));

    EXPECT_THROW(RenderTexture::create(0, 10), std::invalid_argument);
    EXPECT_THROW(RenderTexture::create(10, 100000), std::invalid_argument);
}

TEST_F(RenderTextureTest, DrawingIntoATextureMidFrameLeavesTheFrameIntact)
{
    auto texture = RenderTexture::create(4, 4);
    auto below = std::make_shared<Quad>(4, 4, 0x0000FF);
    stage->add_child(below);
    // Draws into the texture from inside its own render call, while the stage's frame is half
    // done. The nested draw must hand the frame's target and state back, or the quads that follow
    // would land in the wrong place.
    struct DrawsIntoTexture : Quad {
        DrawsIntoTexture(std::shared_ptr<RenderTexture> t)
            : Quad(4, 4, 0xFF0000)
            , target(std::move(t))
        {
        }
        void render(Painter& painter, float parent_alpha) override
        {
            Quad green(4, 4, 0x00FF00);
            // Comes before Quad::render, so this object's own red quad is the first thing drawn
            // after the switch back.
            target->draw(green);
            Quad::render(painter, parent_alpha);
        }
        std::shared_ptr<RenderTexture> target;
    };
    auto middle = std::make_shared<DrawsIntoTexture>(texture);
    middle->set_position(4, 0);
    stage->add_child(middle);
    auto image = std::make_shared<Image>(texture);
    image->set_position(8, 0);
    stage->add_child(image);

    // The three objects are 4 wide at x = 0, 4 and 8, so the samples check what was drawn before,
    // around and after the nested draw. The image shows green because the middle object renders
    // earlier and has filled the texture by then.
    Bitmap picture = frame();
    EXPECT_TRUE(pixel_near(picture, 1, 1, 0x0000FFFF));
    EXPECT_TRUE(pixel_near(picture, 5, 1, 0xFF0000FF));
    EXPECT_TRUE(pixel_near(picture, 9, 1, 0x00FF00FF));
}

TEST_F(RenderTextureTest, ContextLossRemakesTexturesAndLetsOwnersRedraw)
{
    auto bitmap_texture = solid_texture(4, 4, 0xFF00FFFF);
    auto image = std::make_shared<Image>(bitmap_texture);
    stage->add_child(image);

    auto render_texture = RenderTexture::create(4, 4, false);
    Quad yellow(4, 4, 0xFFFF00);
    render_texture->draw(yellow);
    int redraws = 0;
    // Drawn pixels have no bitmap to be restored from, so the owner has to draw them again after a
    // loss.
    render_texture->set_restore_callback([&] {
        ++redraws;
        // Textures from bitmaps are back before owners redraw.
        EXPECT_NE(bitmap_texture->gl_name(), 0u);
        render_texture->draw(yellow);
    });
    auto shown = std::make_shared<Image>(render_texture);
    shown->set_position(8, 0);
    stage->add_child(shown);

    // Released before the loss, so recreating the context must not bring it back.
    auto released = solid_texture(2, 2, 0xFFFFFFFF);
    released->release();
    int notices = 0;
    ListenerId listener = context->add_restore_listener([&] { ++notices; });

    Bitmap before = frame();
    context->recreate();
    EXPECT_EQ(context->generation(), 2);
    Bitmap after = frame();
    EXPECT_EQ(after, before);
    EXPECT_TRUE(pixel_near(after, 1, 1, 0xFF00FFFF));
    EXPECT_TRUE(pixel_near(after, 9, 1, 0xFFFF00FF));
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(released->released());

    // With the listener removed, a second loss only reaches the texture's own callback: notices
    // stays at 1 while redraws goes to 2.
    context->remove_restore_listener(listener);
    context->recreate();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(redraws, 2);
}

TEST_F(RenderTextureTest, TexturesOutlivingTheirContextAreHarmless)
{
    auto texture = solid_texture(2, 2, 0xFFFFFFFF);
    auto render_texture = RenderTexture::create(2, 2);
    // The stage was built on the context, so it goes first. Both textures are still held when the
    // context ends.
    stage.reset();
    context.reset();
    EXPECT_EQ(texture->gl_name(), 0u);
    EXPECT_THROW(Texture::from_bitmap(Bitmap(1, 1)), GfxError);
    EXPECT_THROW(RenderTexture::create(4, 4, true, 1), GfxError);
}

}
}
