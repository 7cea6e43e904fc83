/*
 * Checks the pixel geometry of stickers on small pictures whose results can be worked out by hand:
 * finding the drawn area, fitting it into a square and laying a white outline behind it. The last
 * test resamples a Clip to another frame rate.
 */
#include "platform/media/StickerCanvas.h"
#include "platform/media/Clip.h"

#include <gtest/gtest.h>

namespace {

using vx::Bitmap;
using vx::StickerCanvas;

Bitmap square(int side, int x, int y, int size, std::uint32_t rgba = 0x102030FF)
{
    Bitmap picture(side, side);
    for (int row = y; row < y + size; ++row)
        for (int column = x; column < x + size; ++column)
            picture.set_pixel(column, row, rgba);
    return picture;
}

TEST(StickerCanvas, FindsWhatIsDrawnAndFitsItIntoTheSquare)
{
    auto picture = square(100, 20, 30, 10);
    picture.set_pixel(70, 40, 0x00000001);
    auto area = StickerCanvas::drawn_area(picture);
    EXPECT_EQ(area.x, 20);
    EXPECT_EQ(area.y, 30);
    // The area includes both end pixels: columns 20 to 70 make 51, rows 30 to 40 make 11.
    EXPECT_EQ(area.width, 51) << "a pixel of the least alpha still counts";
    EXPECT_EQ(area.height, 11);
    EXPECT_TRUE(StickerCanvas::drawn_area(Bitmap(10, 10)).empty());

    auto wide = StickerCanvas::fit({ 100, 50, 200, 100 }, 512, 16);
    // A margin of 16 on both sides leaves 512 - 32 = 480 for the long side of 200, a scale of 2.4.
    // The offsets are added after scaling, so x = 16 - 240 = -224.
    EXPECT_DOUBLE_EQ(wide.scale, 480.0 / 200);
    EXPECT_DOUBLE_EQ(100 * wide.scale + wide.x, 16) << "the long side touches the margin";
    EXPECT_DOUBLE_EQ(50 * wide.scale + wide.y, (512 - 100 * wide.scale) / 2) << "the short side is centred";

    auto joined = StickerCanvas::Area { 0, 0, 10, 10 }.joined({ 20, 5, 5, 20 });
    EXPECT_EQ(joined.width, 25);
    EXPECT_EQ(joined.height, 25);
}

TEST(StickerCanvas, PutsAnOutlineOfTheWidthBehindTheArt)
{
    auto picture = square(64, 24, 24, 16);
    StickerCanvas::add_outline(picture, 4);
    EXPECT_EQ(picture.pixel(30, 30), 0x102030FFu) << "the art itself is unchanged";
    EXPECT_EQ(picture.pixel(21, 30), 0xFFFFFFFFu) << "3 px out: white";
    EXPECT_EQ(picture.pixel(20, 30), 0xFFFFFFFFu) << "4 px out: white";
    EXPECT_EQ(picture.pixel(19, 30), 0u) << "5 px out: clear";
    // This pixel is 4 px out on both axes, about 5.66 in a straight line. An outline grown as a
    // square would fill it.
    EXPECT_EQ(picture.pixel(20, 20) & 0xFF, 0u) << "round at the corner: sqrt(32) is beyond 5";
    EXPECT_EQ(picture.pixel(0, 0), 0u);
}

TEST(StickerCanvas, TheOutlineStopsAtTheEdgesAndGoesUnderFaintArtOnly)
{
    auto picture = square(32, 0, 0, 10);
    picture.set_pixel(11, 3, 0x10101040);
    // Its alpha of 0x70 is below half, so it gives rise to no outline of its own and stays as it
    // was.
    picture.set_pixel(28, 28, 0x10101070);
    StickerCanvas::add_outline(picture, 4);
    EXPECT_EQ(picture.pixel(13, 0), 0xFFFFFFFFu) << "along the top edge, 4 px out";
    EXPECT_EQ(picture.pixel(0, 13), 0xFFFFFFFFu) << "along the left edge";
    EXPECT_EQ(picture.pixel(15, 0), 0u) << "6 px out: clear";
    EXPECT_EQ(picture.pixel(11, 3) & 0xFF, 0xFFu) << "faint art inside the outline has it under it";
    EXPECT_EQ(picture.pixel(28, 28), 0x10101070u) << "faint art alone has none";
    EXPECT_EQ(picture.pixel(27, 28), 0u);

    // 0x7F is the highest alpha still below half, so this tests the threshold from just
    // underneath.
    auto faint = square(16, 4, 4, 8, 0x1010107F);
    auto unchanged = faint;
    StickerCanvas::add_outline(faint, 4);
    EXPECT_EQ(faint.pixel(2, 8), unchanged.pixel(2, 8)) << "nothing is half opaque: no outline";
}

TEST(Clip, TakesTheFrameShownAtEachNewStart)
{
    vx::Clip clip;
    for (int i = 0; i < 90; ++i) {
        // Each frame carries its own index as its pixel, so a resampled clip tells which source
        // frame it took.
        clip.frames.emplace_back(1, 1);
        clip.frames.back().set_pixel(0, 0, static_cast<std::uint32_t>(i));
    }
    auto slower = clip.at_rate(20);
    ASSERT_EQ(slower.frames.size(), 60u);
    EXPECT_DOUBLE_EQ(slower.seconds(), 3.0);
    EXPECT_EQ(slower.frames[1].pixel(0, 0), 1u) << "frame 1 starts at 0.05 s, inside frame 1 of 30";
    EXPECT_EQ(slower.frames[2].pixel(0, 0), 3u);
    // New frame n starts at n / 20 s and takes source frame n * 1.5 rounded down: 2 gives 3, and
    // 59 gives 88 from 88.5.
    EXPECT_EQ(slower.frames[59].pixel(0, 0), 88u);
}

}
