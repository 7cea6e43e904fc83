/*
 * Gives the rendering tests a shared fixture, a way to get a rendered frame as a bitmap, and a
 * pixel comparison with a readable failure. A test changes the stage, calls frame and passes the
 * result to pixel_near. Pixels are 0xRRGGBBAA, with alpha in the lowest byte.
 */
#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/gfx/GfxError.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Stage.h"
#include "platform/gfx/Texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace vx::test {

// A small headless GL context and a stage over it, made fresh for each test.
class GfxTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 64;
    static constexpr int HEIGHT = 48;

    void SetUp() override
    {
        context = std::make_unique<GraphicsContext>(GraphicsOptions { WIDTH, HEIGHT, "test", true });
        stage = std::make_unique<Stage>(*context);
    }
    void TearDown() override
    {
        // The stage was built on a reference to the context, so it has to go first. The members
        // are declared in the same order for the same reason.
        stage.reset();
        context.reset();
    }

    // Renders anew on each call, so changes made to the stage since the last call are included.
    Bitmap frame()
    {
        stage->render();
        return stage->read_back_buffer(0, 0, WIDTH, HEIGHT);
    }

    static std::shared_ptr<Texture> solid_texture(int width, int height, std::uint32_t rgba)
    {
        Bitmap bitmap(width, height);
        bitmap.fill(rgba);
        return Texture::from_bitmap(std::move(bitmap));
    }

    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<Stage> stage;
};

// Leading zeros are not printed: 0x0000FFFF comes out as ffff.
inline std::string hex(std::uint32_t rgba)
{
    std::ostringstream out;
    out << std::hex << rgba;
    return out.str();
}

// Each channel within `tolerance` levels: GPUs round blending slightly differently.
inline ::testing::AssertionResult pixel_near(
    Bitmap const& bitmap, int x, int y, std::uint32_t expected, int tolerance = 2)
{
    std::uint32_t actual = bitmap.pixel(x, y);
    // Goes through the four bytes from alpha up to red. The channels are made signed ints so that
    // their difference may go below zero; compared unsigned, 1 - 2 would wrap to a huge value.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 0xFF);
        int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure()
                << "pixel (" << x << ", " << y << ") is " << hex(actual) << ", expected " << hex(expected);
    }
    return ::testing::AssertionSuccess();
}

}
