/*
 * Checks the conversion between the premultiplied pixels of Bitmap and the straight alpha stored
 * in PNG. Some cases use libpng directly on one side, so that matching mistakes in encode and
 * decode cannot cancel out.
 */
#include "platform/codec/Png.h"

#include <gtest/gtest.h>

#include <png.h>

using vx::Bitmap;
using vx::CodecError;
using vx::Png;

namespace {

// Every premultiplied colour that a straight colour can give, for a spread of alphas.
Bitmap translucent_ramp()
{
    Bitmap bitmap(256, 6);
    std::uint8_t const alphas[] = { 0, 1, 77, 128, 254, 255 };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 256; ++x) {
            std::uint32_t a = alphas[y];
            // Adding 127 before dividing by 255 rounds to the nearest value: x = 100 at alpha 77
            // gives 7827 / 255 = 30. No channel exceeds its alpha, as premultiplied colour
            // requires.
            std::uint32_t c = (x * a + 127) / 255;
            std::uint32_t d = ((255 - x) * a + 127) / 255;
            bitmap.set_pixel(x, y, c << 24 | d << 16 | (c / 2) << 8 | a);
        }
    return bitmap;
}

}

TEST(PngTest, PremultipliedPixelsRoundTripExactly)
{
    auto source = translucent_ramp();
    auto bytes = Png::encode(source);
    EXPECT_EQ(Png::decode(bytes), source);
}

TEST(PngTest, StoresStraightAlphaSoOtherReadersSeeTheTrueColour)
{
    Bitmap source(1, 1);
    source.set_pixel(0, 0, 0x40000040); // a quarter-opaque pure red
    auto bytes = Png::encode(source);
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
    image.format = PNG_FORMAT_RGBA;
    std::uint8_t pixel[4] {};
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixel, 4, nullptr));
    // Red 0x40 at alpha 0x40 is 64 * 255 / 64 = 255 once the alpha is divided out.
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[3], 0x40);
}

TEST(PngTest, GreyWithAlphaBecomesPremultipliedRgba)
{
    std::uint8_t const grey_alpha[] = { 200, 255, 200, 128, 10, 0 };
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 1;
    image.format = PNG_FORMAT_GA;
    // Holds the buffer's capacity going in and the number of bytes written coming out, which is
    // why the vector is resized afterwards.
    png_alloc_size_t size = 1024;
    std::vector<std::uint8_t> bytes(size);
    ASSERT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, grey_alpha, 0, nullptr));
    bytes.resize(size);

    auto bitmap = Png::decode(bytes);
    EXPECT_EQ(bitmap.pixel(0, 0), 0xC8C8C8FFu);
    // 200 * 128 / 255 is about 100, or 0x64. At alpha 0, below, the grey value 10 vanishes and the
    // whole pixel is zero.
    EXPECT_EQ(bitmap.pixel(1, 0), 0x64646480u);
    EXPECT_EQ(bitmap.pixel(2, 0), 0u);
}

TEST(PngTest, RefusesDamagedDataAndOversizedPictures)
{
    auto good = Png::encode(translucent_ramp());
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    auto flipped = good;
    // Keeps the length intact and inverts one byte, so the damage has to be noticed from the
    // content; PNG chunks carry a CRC for this.
    flipped[flipped.size() / 2] ^= 0xFF;
    EXPECT_THROW(Png::encode(Bitmap()), CodecError);
    EXPECT_THROW(Png::decode({}), CodecError);
    EXPECT_THROW(Png::decode(std::vector<std::uint8_t>(100, 0x42)), CodecError);
    EXPECT_THROW(Png::decode(truncated), CodecError);
    EXPECT_THROW(Png::decode(flipped), CodecError);
    // The picture is 256 by 6, so its width alone breaks the limit of 255, while 256 is still
    // allowed.
    EXPECT_THROW(Png::decode(good, 255), CodecError);
    EXPECT_NO_THROW(Png::decode(good, 256));
}
