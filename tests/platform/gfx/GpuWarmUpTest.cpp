#include "GfxTestSupport.h"

#include "platform/gfx/Container.h"
#include "platform/gfx/GpuWarmUp.h"
#include "platform/gfx/Painter.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/RenderTexture.h"

#include <GLES2/gl2.h>

#include <stdexcept>
#include <string_view>

namespace vx::test {
namespace {

using GpuWarmUpTest = GfxTest;

std::string_view const MODES[] = { "normal", "add" };

int bound_framebuffer()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
}

// A red square half covered by a clipped, half transparent blue one: blending, clipping and
// covering all show in its pixels.
Bitmap drawn_scene()
{
    auto scene = std::make_shared<Container>();
    scene->add_child(std::make_shared<Quad>(8, 8, 0xFF0000));
    auto clipped = std::make_shared<Container>();
    clipped->set_clip_rect(Rect { 2, 2, 4, 4 });
    auto blue = std::make_shared<Quad>(8, 8, 0x0000FF);
    blue->set_alpha(0.5f);
    clipped->add_child(blue);
    scene->add_child(clipped);
    auto texture = RenderTexture::create(8, 8);
    texture->draw(*scene);
    return texture->read_pixels();
}

// The warm-up draws over part of the back buffer: the frame after it must be drawn whole, or
// that corner keeps the warm-up's clear while the rest shows the kept frame.
TEST_F(GpuWarmUpTest, TheNextFrameIsTheOneThatWouldHaveBeenDrawn)
{
    stage->add_child(std::make_shared<Quad>(WIDTH, HEIGHT, 0x336699));
    auto marker = std::make_shared<Quad>(6, 6, 0xFFCC00);
    marker->set_position(20, 10);
    stage->add_child(marker);
    Bitmap before = frame();
    int framebuffer = bound_framebuffer();

    GpuWarmUp::run(*stage, MODES);

    EXPECT_EQ(bound_framebuffer(), framebuffer);
    EXPECT_FALSE(context->painter().drawing());
    Bitmap after = frame();
    ASSERT_EQ(after.stride() * after.height(), before.stride() * before.height());
    EXPECT_TRUE(std::equal(before.data(), before.data() + before.stride() * before.height(), after.data()));
    EXPECT_TRUE(pixel_near(after, 0, 0, 0x336699FF));
}

// What the warm-up set in GL goes through the painter, so the draws after it are the same.
TEST_F(GpuWarmUpTest, DrawsAfterItBlendAndClipAsBefore)
{
    Bitmap before = drawn_scene();
    GpuWarmUp::run(*stage, MODES);
    Bitmap after = drawn_scene();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(hex(after.pixel(x, y)), hex(before.pixel(x, y))) << x << ", " << y;
}

TEST_F(GpuWarmUpTest, AnUnknownBlendModeIsRefusedBeforeAnythingIsDrawn)
{
    std::string_view const modes[] = { "normal", "no such mode" };
    EXPECT_THROW(GpuWarmUp::run(*stage, modes), std::invalid_argument);
    EXPECT_FALSE(context->painter().drawing());
}

}
}
