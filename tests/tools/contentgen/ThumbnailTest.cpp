/*
 * Checks the shrinking filter on one-row grey pictures whose means can be worked out by hand, then
 * the cut from a whole sticker to a thumbnail. row_of and levels_of turn plain numbers into a
 * bitmap and back, so a case is two lists and a width. The sticker test paints bands of colour to
 * show which rows survive.
 */
#include "tools/contentgen/Thumbnail.h"
#include "tools/contentgen/ContentError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A one-row picture of grey levels, opaque.
vx::Bitmap row_of(std::vector<std::uint8_t> const& levels)
{
    vx::Bitmap bitmap(static_cast<int>(levels.size()), 1);
    for (int x = 0; x < bitmap.width(); ++x) {
        // Held in 32 unsigned bits: a level of 128 or more shifted left by 24 would overflow an
        // int.
        std::uint32_t const level = levels[static_cast<std::size_t>(x)];
        bitmap.set_pixel(x, 0, level << 24 | level << 16 | level << 8 | 0xff);
    }
    return bitmap;
}

std::vector<int> levels_of(vx::Bitmap const& bitmap)
{
    std::vector<int> levels;
    for (int x = 0; x < bitmap.width(); ++x)
        levels.push_back(static_cast<int>(bitmap.pixel(x, 0) >> 24));
    return levels;
}

TEST(Thumbnail, EachPixelIsTheAreaMeanOfWhatItCovers)
{
    struct Case {
        std::vector<std::uint8_t> source;
        int width;
        std::vector<int> expected;
    };
    // Four into three: the middle pixel takes two thirds of each of the two middle ones.
    for (auto const& [source, width, expected] : std::vector<Case> {
             { { 0, 0, 240, 240 }, 3, { 0, 120, 240 } },
             { { 0, 240, 0, 240 }, 3, { 60, 120, 180 } },
             { { 90, 90, 90, 90, 90, 90 }, 4, { 90, 90, 90, 90 } },
             { { 10, 30 }, 1, { 20 } },
         }) {
        // In the second case a result pixel covers 4/3 source pixels, so the first is (0 + 240/3)
        // / (4/3) = 60.
        vx::Bitmap const shrunk = vx::Thumbnail::shrink(row_of(source), 1, width, 1);
        EXPECT_EQ(levels_of(shrunk), expected);
        EXPECT_EQ(shrunk.pixel(0, 0) & 0xff, 0xffu) << "stays opaque";
    }
}

TEST(Thumbnail, IsTheStickersPictureWithoutItsCaptionBand)
{
    vx::Bitmap sticker(720, 464);
    sticker.fill(0x202020ff);
    // Ten blue rows are more than the first thumbnail row covers, so that row comes out pure blue.
    for (int y = 0; y < vx::Thumbnail::PICTURE_ROWS; ++y)
        for (int x = 0; x < 720; ++x)
            sticker.set_pixel(x, y, y < 10 ? 0x0000ffff : 0xff8000ff);
    vx::Bitmap const thumbnail = vx::Thumbnail::of_sticker(sticker);
    ASSERT_EQ(thumbnail.width(), 540);
    ASSERT_EQ(thumbnail.height(), 288);
    EXPECT_EQ(thumbnail.pixel(270, 0), 0x0000ffffu) << "the top rows are the top of the picture";
    EXPECT_EQ(thumbnail.pixel(0, 287), 0xff8000ffu) << "no caption band at the bottom";
    EXPECT_EQ(thumbnail.pixel(539, 287), 0xff8000ffu);

    // A wrong width or too few rows is an error; nothing is stretched to fit.
    EXPECT_THROW(vx::Thumbnail::of_sticker(vx::Bitmap(700, 464)), vx::ContentError);
    EXPECT_THROW(vx::Thumbnail::of_sticker(vx::Bitmap(720, 300)), vx::ContentError);
}

}
