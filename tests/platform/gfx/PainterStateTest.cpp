#include "GfxTestSupport.h"

#include "platform/gfx/BlendMode.h"
#include "platform/gfx/Container.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Painter.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/RenderTexture.h"

#include <stdexcept>
#include <vector>

namespace vx::test {
namespace {

using PainterStateTest = GfxTest;

// Fails in the middle of a draw, as a display object whose texture is gone would.
class FailingObject : public DisplayObject {
public:
    void render(Painter&, float) override { throw std::runtime_error("the picture is gone"); }

protected:
    Rect bounds_through(Matrix const&) const override { return {}; }
};

// A draw that throws, moved, must leave no transform pushed: a bundle that catches the failure
// and goes on draws in the right place. One that lets it through leaves no pass open and no
// bundle running, so the next draw is a pass of its own.
TEST_F(PainterStateTest, ADrawThatThrowsLeavesThePainterAndTheTextureAsTheyWere)
{
    auto texture = RenderTexture::create(8, 8);
    auto moved = std::make_shared<Container>();
    moved->set_position(4, 4);
    moved->add_child(std::make_shared<FailingObject>());
    Quad red(2, 2, 0xFF0000);

    texture->draw_bundled([&] {
        EXPECT_THROW(texture->draw(*moved), std::runtime_error);
        texture->draw(red);
    });
    Bitmap pixels = texture->read_pixels();
    EXPECT_TRUE(pixel_near(pixels, 0, 0, 0xFF0000FF));
    EXPECT_TRUE(pixel_near(pixels, 5, 5, 0x00000000));

    EXPECT_THROW(texture->draw(*moved), std::runtime_error);
    EXPECT_FALSE(context->painter().drawing());
    EXPECT_THROW(texture->draw_bundled([&] { texture->draw(*moved); }), std::runtime_error);
    EXPECT_FALSE(context->painter().drawing());
    texture->draw(red);
    EXPECT_FALSE(context->painter().drawing());
}

// A stage frame or a drawing onto the screen that throws still ends its pass: the next frame
// draws as if nothing had happened.
TEST_F(PainterStateTest, AStageDrawThatThrowsEndsItsPass)
{
    auto failing = std::make_shared<FailingObject>();
    stage->add_child(failing);
    EXPECT_THROW(stage->render(), std::runtime_error);
    EXPECT_FALSE(context->painter().drawing());
    EXPECT_THROW(stage->draw_to_back_buffer(*failing, Matrix(), 1, 0x000000FF), std::runtime_error);
    EXPECT_FALSE(context->painter().drawing());

    stage->remove_child(*failing);
    stage->add_child(std::make_shared<Quad>(4, 4, 0xFF0000));
    EXPECT_TRUE(pixel_near(frame(), 1, 1, 0xFF0000FF));
}

// The painter appends every batch to one vertex store across frames and starts a fresh store
// when it is full. 48 cells per frame in runs of three on alternating textures, their tint
// changing every frame: over 200 frames the store fills more than once, and a batch lands
// across its end. A batch drawn from the wrong place or a stale frame shows a wrong colour.
TEST_F(PainterStateTest, BatchesStayRightWhileTheVertexStoreFillsAndStartsAgain)
{
    std::shared_ptr<Texture> const textures[2] = { solid_texture(8, 8, 0xFF0000FF), solid_texture(8, 8, 0x0000FFFF) };
    constexpr int COLUMNS = 8;
    constexpr int CELLS = 48;
    std::vector<std::shared_ptr<Image>> cells;
    for (int c = 0; c < CELLS; ++c) {
        auto cell = std::make_shared<Image>(textures[c / 3 % 2]);
        cell->set_position(static_cast<float>(c % COLUMNS * 8), static_cast<float>(c / COLUMNS * 8));
        stage->add_child(cell);
        cells.push_back(cell);
    }
    for (int f = 0; f < 200; ++f) {
        auto bright = [f](int c) { return (f + c) % 2 == 0; };
        for (int c = 0; c < CELLS; ++c)
            cells[c]->set_color(bright(c) ? 0xFFFFFF : 0x000000);
        context->painter().reset_draw_calls();
        Bitmap picture = frame();
        ASSERT_EQ(context->painter().draw_calls(), CELLS / 3);
        for (int c = 0; c < CELLS; ++c) {
            std::uint32_t lit = c / 3 % 2 == 0 ? 0xFF0000FF : 0x0000FFFF;
            ASSERT_TRUE(pixel_near(picture, c % COLUMNS * 8 + 4, c / COLUMNS * 8 + 4, bright(c) ? lit : 0x000000FF))
                << "frame " << f << ", cell " << c;
        }
    }
}

// Clip, blend mode, colour filter and target size are remembered between batches; a render
// texture drawn in the middle of the frame with the same clip and a different blend mode and
// filter must not leave its state behind for the back buffer, nor take the back buffer's.
TEST_F(PainterStateTest, StateSetForARenderTextureMidFrameDoesNotLeakIntoTheFrame)
{
    auto texture = RenderTexture::create(32, 16);
    auto clipped = [](std::uint32_t color) {
        auto box = std::make_shared<Container>();
        box->set_clip_rect(Rect { 0, 0, 8, 8 });
        box->add_child(std::make_shared<Quad>(16, 16, color));
        return box;
    };
    struct DrawsIntoTexture : Container {
        std::shared_ptr<RenderTexture> target;
        std::shared_ptr<Container> inside;
        void render(Painter& painter, float parent_alpha) override
        {
            target->draw(*inside);
            Container::render(painter, parent_alpha);
        }
    };
    stage->add_child(clipped(0x00FF00));
    auto middle = std::make_shared<DrawsIntoTexture>();
    middle->target = texture;
    middle->inside = clipped(0x808080);
    middle->inside->set_blend_mode(BlendMode::ADD);
    auto invert = std::make_shared<ColorMatrixFilter>();
    invert->set_values({ -1, 0, 0, 0, 1, 0, -1, 0, 0, 1, 0, 0, -1, 0, 1, 0, 0, 0, 1, 0 });
    middle->inside->set_filter(invert);
    middle->add_child(clipped(0xFF0000));
    middle->set_position(20, 0);
    stage->add_child(middle);
    auto shown = std::make_shared<Image>(texture);
    shown->set_position(0, 20);
    stage->add_child(shown);

    Bitmap picture = frame();
    EXPECT_TRUE(pixel_near(picture, 7, 7, 0x00FF00FF));
    EXPECT_TRUE(pixel_near(picture, 8, 8, 0x000000FF));
    // The red box's clip is at x 20 on the back buffer; a leaked "add" would not change red on
    // black, so its edge and a filter left on would show.
    EXPECT_TRUE(pixel_near(picture, 27, 7, 0xFF0000FF));
    EXPECT_TRUE(pixel_near(picture, 28, 1, 0x000000FF));
    EXPECT_TRUE(pixel_near(picture, 27, 8, 0x000000FF));
    // Inverted grey added to a clear texture, inside the texture's own clip only.
    Bitmap drawn = texture->read_pixels();
    EXPECT_TRUE(pixel_near(drawn, 7, 7, 0x7F7F7FFF));
    EXPECT_TRUE(pixel_near(drawn, 8, 7, 0x00000000));
    EXPECT_TRUE(pixel_near(drawn, 7, 8, 0x00000000));
    EXPECT_TRUE(pixel_near(picture, 7, 27, 0x7F7F7FFF));
    EXPECT_TRUE(pixel_near(picture, 9, 27, 0x000000FF));
}

}
}
