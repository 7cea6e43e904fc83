/*
 * Checks a texture whose pixels come from a generator function instead of a kept copy. The
 * generator runs once at creation and again when the GL context is recreated, until the texture is
 * released. A first picture that is missing or empty is refused, while a later failure leaves an
 * empty texture in place.
 */
#include "GfxTestSupport.h"

#include "platform/gfx/GeneratedTexture.h"
#include "platform/gfx/Image.h"

#include <stdexcept>

namespace vx::test {
namespace {

using GeneratedTextureTest = GfxTest;

TEST_F(GeneratedTextureTest, MakesItsPixelsAgainAfterALostContextInsteadOfKeepingThem)
{
    int calls = 0;
    // Captured by reference, so changing it later changes what the next generator call draws.
    std::uint32_t colour = 0xFF0000FF;
    auto texture = GeneratedTexture::create([&] {
        ++calls;
        Bitmap bitmap(8, 4);
        bitmap.fill(colour);
        return bitmap;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(texture->pixel_width(), 8);
    stage->add_child(std::make_shared<Image>(texture));
    EXPECT_TRUE(pixel_near(frame(), 1, 1, 0xFF0000FF));

    // What comes back is what the generator gives now: proof that nothing old was kept.
    colour = 0x00FF00FF;
    context->recreate();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(pixel_near(frame(), 1, 1, 0x00FF00FF));

    texture->release();
    context->recreate();
    EXPECT_EQ(calls, 2) << "a released texture is not made again";
}

TEST_F(GeneratedTextureTest, RefusesAMissingOrEmptyFirstPictureAndSurvivesABadLaterOne)
{
    EXPECT_THROW(GeneratedTexture::create({}), std::invalid_argument);
    EXPECT_THROW(GeneratedTexture::create([] { return Bitmap(); }), std::invalid_argument);
    // A first picture handed in ready-made must not be empty either, even with a working generator
    // beside it.
    EXPECT_THROW(GeneratedTexture::create(Bitmap(), [] { return Bitmap(1, 1); }), std::invalid_argument);

    bool fail = false;
    auto texture = GeneratedTexture::create([&] {
        if (fail)
            throw std::runtime_error("drawing gone");
        Bitmap bitmap(2, 2);
        bitmap.fill(0xFFFFFFFF);
        return bitmap;
    });
    // The first call had to succeed for the texture to exist. From here the generator throws, and
    // recreate must not let that exception out.
    fail = true;
    context->recreate();
    EXPECT_FALSE(texture->released());
    EXPECT_NE(texture->gl_name(), 0u) << "a texture of the right size, only empty";
}

}
}
