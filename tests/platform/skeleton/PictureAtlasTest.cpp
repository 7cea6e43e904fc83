/*
 * Checks how bitmaps are packed into shared pages. A picture is looked up by its index in the
 * input: place() gives its page and pixel position, uv() the same area as fractions of the page.
 * The test pictures carry numbered pixels, so a copy that is shifted or cut off shows up as a
 * wrong value.
 */
#include "platform/skeleton/PictureAtlas.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Adds 0x100 times the row-by-row index to the base, which leaves the lowest byte alone. In a 3 x
// 2 bitmap with base 0x10000001, pixel (2, 1) has index 5 and becomes 0x10000501.
Bitmap numbered(int width, int height, std::uint32_t base)
{
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            bitmap.set_pixel(x, y, base + static_cast<std::uint32_t>(y * width + x) * 0x100);
    }
    return bitmap;
}

TEST(PictureAtlas, CopiesEachPictureWithItsEdgesRepeatedAround)
{
    Bitmap const wide = numbered(3, 2, 0x10000001);
    Bitmap const tall = numbered(1, 4, 0x20000001);
    Bitmap const* const pictures[] = { &wide, &tall };
    PictureAtlas atlas(pictures);
    ASSERT_EQ(atlas.pages().size(), 1u);
    // Handed over, as a caller making its texture does; the places and uv still hold.
    Bitmap const page = std::move(atlas.take_pages()[0]);

    for (int index = 0; index < 2; ++index) {
        Bitmap const& source = *pictures[index];
        auto const& place = atlas.place(index);
        EXPECT_EQ(place.width, source.width());
        EXPECT_EQ(place.height, source.height());
        // Goes one pixel past each side. Clamping maps an outside point to the nearest edge pixel,
        // so (-1, -1) expects the source's (0, 0).
        for (int y = -1; y <= source.height(); ++y) {
            for (int x = -1; x <= source.width(); ++x) {
                std::uint32_t const expected
                    = source.pixel(std::clamp(x, 0, source.width() - 1), std::clamp(y, 0, source.height() - 1));
                ASSERT_EQ(page.pixel(place.x + x, place.y + y), expected)
                    << "picture " << index << " at " << x << ", " << y;
            }
        }
        Rect const uv = atlas.uv(index);
        // Scaling by the page size turns the fractions back into pixels, and they must match the
        // picture without its border.
        EXPECT_FLOAT_EQ(uv.x * static_cast<float>(page.width()), static_cast<float>(place.x));
        EXPECT_FLOAT_EQ(uv.height * static_cast<float>(page.height()), static_cast<float>(source.height()));
    }
}

TEST(PictureAtlas, StartsANewPageWhenOneIsFull)
{
    Bitmap const big = numbered(2000, 1000, 0x01);
    // The same bitmap three times still takes three places, too many for one page, so the last
    // goes to the second.
    Bitmap const* const pictures[] = { &big, &big, &big };
    PictureAtlas const atlas(pictures);
    ASSERT_EQ(atlas.pages().size(), 2u);
    for (auto const& page : atlas.pages()) {
        EXPECT_LE(page.width(), PictureAtlas::PAGE_SIDE);
        EXPECT_LE(page.height(), PictureAtlas::PAGE_SIDE);
    }
    EXPECT_EQ(atlas.place(0).page, 0);
    EXPECT_EQ(atlas.place(2).page, 1);
    auto const& last = atlas.place(2);
    // Compares the far corner, which would be wrong if the picture ran off its page.
    EXPECT_EQ(atlas.pages()[1].pixel(last.x + 1999, last.y + 999), big.pixel(1999, 999));
}

}
}
