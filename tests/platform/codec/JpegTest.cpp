/*
 * Checks the JPEG codec with tolerances instead of exact pixels, because the format is lossy.
 * Synthetic gradients go through encode and decode, and the mean colour error tells how much was
 * lost.
 */
#include "platform/codec/Jpeg.h"

#include <gtest/gtest.h>

#include <cstdlib>

using vx::Bitmap;
using vx::CodecError;
using vx::Jpeg;

namespace {

// Pixels are packed with red in the top byte and alpha in the lowest, here opaque with blue at
// 0x80. Both sides must exceed 1, or the division is by zero. At width 64, x = 10 gives red 2550 /
// 63 = 40.
Bitmap gradient(int width, int height)
{
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.set_pixel(x, y,
                std::uint32_t(x * 255 / (width - 1)) << 24 | std::uint32_t(y * 255 / (height - 1)) << 16 | 0x80FF);
    return bitmap;
}

// Skips every fourth byte, the alpha. Both bitmaps must have the same size, since b is read using
// a's dimensions.
double mean_error(Bitmap const& a, Bitmap const& b)
{
    long total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 4; ++x)
            if (x % 4 != 3)
                total += std::abs(a.row(y)[x] - b.row(y)[x]);
    return double(total) / (a.width() * a.height() * 3);
}

}

TEST(JpegTest, RoundTripKeepsSizeAndColoursWithinTolerance)
{
    auto source = gradient(64, 48);
    auto decoded = Jpeg::decode(Jpeg::encode(source, 80));
    ASSERT_EQ(decoded.width(), 64);
    ASSERT_EQ(decoded.height(), 48);
    EXPECT_LT(mean_error(source, decoded), 3.0);
    EXPECT_EQ(decoded.pixel(10, 10) & 0xFF, 0xFFu);
}

TEST(JpegTest, QualityTradesSizeForFidelity)
{
    auto source = gradient(64, 64);
    auto low = Jpeg::encode(source, 10);
    auto high = Jpeg::encode(source, 95);
    EXPECT_LT(low.size(), high.size());
    EXPECT_LT(mean_error(source, Jpeg::decode(high)), mean_error(source, Jpeg::decode(low)));
}

TEST(JpegTest, TranslucentPixelsComeOutAsOverBlack)
{
    Bitmap source(16, 16);
    source.fill(0x80000080); // half-transparent red, premultiplied
    auto decoded = Jpeg::decode(Jpeg::encode(source, 90));
    auto pixel = decoded.pixel(8, 8);
    // JPEG has no alpha. Premultiplied red 0x80 is already the colour over black, so it should
    // come back as about 0x80, not the straight 0xFF, and fully opaque.
    EXPECT_NEAR(int(pixel >> 24), 0x80, 4);
    EXPECT_NEAR(int(pixel >> 16 & 0xFF), 0, 4);
    EXPECT_EQ(pixel & 0xFF, 0xFFu);
}

TEST(JpegTest, RefusesBadArgumentsAndDamagedData)
{
    auto good = Jpeg::encode(gradient(32, 32), 80);
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<std::uint8_t> garbage(200, 0x5A);
    EXPECT_THROW(Jpeg::encode(gradient(8, 8), 0), CodecError);
    EXPECT_THROW(Jpeg::encode(gradient(8, 8), 101), CodecError);
    EXPECT_THROW(Jpeg::encode(Bitmap(), 80), CodecError);
    EXPECT_THROW(Jpeg::decode({}), CodecError);
    EXPECT_THROW(Jpeg::decode(garbage), CodecError);
    EXPECT_THROW(Jpeg::decode(truncated), CodecError);
    // The second argument is an inclusive size limit: a 32-pixel picture fails at 31 and passes at
    // 32.
    EXPECT_THROW(Jpeg::decode(good, 31), CodecError);
    EXPECT_NO_THROW(Jpeg::decode(good, 32));
}
