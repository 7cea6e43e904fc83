/*
 * Draws small SVG snippets into bitmaps of at most a hundred pixels a side and checks chosen
 * pixels against colours worked out by hand. The snippets mostly pass through draw, which wraps
 * the body in a root element, parses it, makes a drawing and renders it through a transform into a
 * new bitmap. Pixels are read as premultiplied 0xRRGGBBAA. Shapes that cover whole pixels are
 * compared exactly, while blended results go through near. The quality setting is static and
 * outlives a test, so the fixture resets the rasteriser on both sides of each one.
 */
#include "platform/vector/Rasteriser.h"

#include "platform/vector/Drawing.h"
#include "platform/vector/SvgTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using vx::Bitmap;
using vx::Matrix;
using vx::Rasteriser;
using vx::test::definition;
using vx::test::svg;

class RasteriserTest : public ::testing::Test {
protected:
    void SetUp() override { Rasteriser::reset(); }
    void TearDown() override { Rasteriser::reset(); }

    static Bitmap draw(std::string const& body, int width, int height, Matrix const& transform = {})
    {
        // Several tests expect 0 where nothing was drawn, so they rely on a new bitmap starting
        // out fully transparent.
        Bitmap bitmap(width, height);
        definition(svg(body))->make_drawing().render(bitmap, transform);
        return bitmap;
    }
};

// Each channel within `tolerance` of the expected 0xRRGGBBAA.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected, int tolerance = 2)
{
    // Channels are compared one by one, from alpha up to red, because a difference of the whole
    // words would mislead: 0x0100 and 0x00ff are one apart as numbers but 255 apart in the lowest
    // channel.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 0xff);
        int e = static_cast<int>((expected >> shift) & 0xff);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08x, expected 0x%08x", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(RasteriserTest, SolidFillLandsOnItsPixelsInRgbaOrder)
{
    // The square covers pixels 2 to 5 on both axes, so (5, 5) is the last one inside and column 6
    // the first one outside.
    auto bitmap = draw(R"svg(<rect x="2" y="2" width="4" height="4" fill="#ff8000"/>)svg", 8, 8);
    EXPECT_EQ(bitmap.pixel(2, 2), 0xff8000ffu);
    EXPECT_EQ(bitmap.pixel(5, 5), 0xff8000ffu);
    EXPECT_EQ(bitmap.pixel(1, 1), 0u);
    EXPECT_EQ(bitmap.pixel(6, 3), 0u);
    // Premultiplied: a half-transparent white is stored as half-grey.
    auto half = draw(R"svg(<rect width="4" height="4" fill="white" fill-opacity="0.5"/>)svg", 4, 4);
    // Half of 255 is 127.5, which may be stored as 127 or 128, hence the tolerance of 1.
    EXPECT_TRUE(near(half.pixel(1, 1), 0x80808080u, 1));
}

TEST_F(RasteriserTest, TransformScalesAndMovesTheDrawing)
{
    // A unit square at (1, 1), drawn at scale 8 and moved by (-8, -8), fills the top-left 8x8.
    auto bitmap = draw(R"svg(<rect x="1" y="1" width="1" height="1" fill="blue"/>)svg", 16, 16, { 8, 0, 0, 8, -8, -8 });
    EXPECT_EQ(bitmap.pixel(0, 0), 0x0000ffffu);
    // The far corner (2, 2) maps to 8 * 2 - 8 = 8, so pixel 7 is the last one covered.
    EXPECT_EQ(bitmap.pixel(7, 7), 0x0000ffffu);
    EXPECT_EQ(bitmap.pixel(8, 8), 0u);
}

TEST_F(RasteriserTest, RasteriseSizesTheBitmapToTheScaledBox)
{
    auto drawing
        = definition(svg(R"svg(<rect id="c" x="-2" y="3" width="10" height="0.5" fill="red"/>)svg"))->make_drawing();
    auto const& child = *drawing.child("c");
    Bitmap bitmap = Rasteriser::rasterise(child.node(), child.bounds(), 8, false);
    // The box of 10 by 0.5 units at scale 8 gives 80 by 4 pixels. Its corner (-2, 3) has to land
    // on pixel (0, 0), which the two corner pixels below confirm.
    EXPECT_EQ(bitmap.width(), 80);
    EXPECT_EQ(bitmap.height(), 4);
    EXPECT_EQ(bitmap.pixel(0, 0), 0xff0000ffu);
    EXPECT_EQ(bitmap.pixel(79, 3), 0xff0000ffu);
    // Scale 5000 would need 50000 by 2500 pixels. Both that and a scale of zero must throw rather
    // than return a bitmap.
    EXPECT_THROW(Rasteriser::rasterise(child.node(), child.bounds(), 5000, false), std::invalid_argument);
    EXPECT_THROW(Rasteriser::rasterise(child.node(), child.bounds(), 0, false), std::invalid_argument);
}

TEST_F(RasteriserTest, GradientsBlendBetweenStops)
{
    std::string const linear = R"svg(
        <linearGradient id="g"><stop offset="0" stop-color="red"/><stop offset="100%" stop-color="blue"/></linearGradient>
        <rect width="100" height="2" fill="url(#g)"/>)svg";
    auto bitmap = draw(linear, 100, 2);
    // Colours are sampled at pixel centres: the first lies at 0.5 of 100, so red is 255 * 0.995 =
    // 254 (0xfe) and blue is 1.
    EXPECT_TRUE(near(bitmap.pixel(0, 0), 0xfe0001ffu, 3));
    EXPECT_TRUE(near(bitmap.pixel(50, 0), 0x7f0080ffu, 3));
    EXPECT_TRUE(near(bitmap.pixel(99, 0), 0x0100feffu, 3));

    // Box units follow the shape, the transform turns the gradient, and stops come by reference.
    std::string const vertical = R"svg(
        <linearGradient id="base"><stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#fff"/></linearGradient>
        <linearGradient id="v" href="#base" gradientTransform="rotate(90 0.5 0.5)"/>
        <rect x="10" y="0" width="10" height="100" fill="url(#v)"/>)svg";
    auto turned = draw(vertical, 30, 100);
    // The quarter turn about the middle of the box moves the black start from the left edge to the
    // top, so rows near 0 are dark and rows near 99 are light.
    EXPECT_TRUE(near(turned.pixel(15, 1), 0x030303ffu, 3));
    EXPECT_TRUE(near(turned.pixel(15, 98), 0xfcfcfcffu, 3));
    EXPECT_EQ(turned.pixel(5, 50), 0u);

    std::string const radial = R"svg(
        <radialGradient id="r" gradientUnits="userSpaceOnUse" cx="50" cy="50" r="50">
          <stop offset="0" stop-color="lime"/><stop offset="1" stop-color="lime" stop-opacity="0"/>
        </radialGradient>
        <rect width="100" height="100" fill="url(#r)"/>)svg";
    auto round = draw(radial, 100, 100);
    // Pixel centres lie half a unit off the circle's: 0.7 and 25.7 units out of 50.
    EXPECT_TRUE(near(round.pixel(50, 50), 0x00fc00fcu, 2));
    // Lime has a full green channel, so once premultiplied its green equals its alpha at every
    // distance from the centre.
    EXPECT_TRUE(near(round.pixel(75, 50), 0x007d007du, 2));
    // The corner pixel is about 70 units from the centre, past the radius of 50, where the last
    // stop with its zero opacity carries on.
    EXPECT_EQ(round.pixel(0, 0) & 0xff, 0u);
}

TEST_F(RasteriserTest, FillRulesClipsAndGroupOpacity)
{
    std::string const squares = "M0 0H20V20H0Z M5 5H15V15H5Z";
    auto even = draw("<path fill-rule=\"evenodd\" d=\"" + squares + "\"/>", 20, 20);
    auto nonzero = draw("<path d=\"" + squares + "\"/>", 20, 20);
    // Both squares run clockwise, so the winding number in the middle is 2: even, which leaves a
    // hole under evenodd, but not zero, which fills it under the default rule.
    EXPECT_EQ(even.pixel(10, 10), 0u);
    EXPECT_EQ(even.pixel(2, 2), 0x000000ffu);
    EXPECT_EQ(nonzero.pixel(10, 10), 0x000000ffu);

    auto clipped = draw(R"svg(<clipPath id="c"><circle cx="10" cy="10" r="8"/></clipPath>
        <rect width="20" height="20" fill="red" clip-path="url(#c)"/>)svg",
        20, 20);
    EXPECT_EQ(clipped.pixel(10, 10), 0xff0000ffu);
    EXPECT_EQ(clipped.pixel(1, 1), 0u);

    // Two outlines of one clip path unite even when their windings would cancel.
    auto united = draw(R"svg(<clipPath id="c"><path d="M0 0H10V10H0Z"/><path d="M5 0V10H15V0Z"/></clipPath>
        <rect width="20" height="20" fill="red" clip-path="url(#c)"/>)svg",
        20, 20);
    // The outlines run in opposite directions and overlap from x = 5 to 10, where their windings
    // add up to 0. Column 7 lies in the overlap, 12 in the second outline alone and 17 in neither.
    EXPECT_EQ(united.pixel(7, 5), 0xff0000ffu);
    EXPECT_EQ(united.pixel(12, 5), 0xff0000ffu);
    EXPECT_EQ(united.pixel(17, 5), 0u);

    // The group is composed first and then faded, so the overlap is no darker than the rest.
    auto faded = draw(
        R"svg(<g opacity="0.5"><rect width="10" height="10"/><rect x="5" width="10" height="10"/></g>)svg", 20, 10);
    // Fading each rectangle by itself would give the overlap an alpha of 0.75, or 0xbf, instead of
    // 0x80.
    EXPECT_TRUE(near(faded.pixel(7, 5), 0x00000080u, 1));
    EXPECT_TRUE(near(faded.pixel(2, 5), 0x00000080u, 1));

    // A faded shape with fill and stroke is faded as one: its stroke does not show the fill through.
    auto both = draw(
        R"svg(<rect x="4" y="4" width="12" height="12" fill="red" stroke="blue" stroke-width="4" opacity="0.5"/>)svg",
        20, 20);
    // The stroke straddles the edge at x = 4 and covers 2 to 6, so pixel 4 has the red fill
    // beneath it. Fading fill and stroke separately would leave some red here.
    EXPECT_TRUE(near(both.pixel(4, 10), 0x00008080u, 1));
    EXPECT_TRUE(near(both.pixel(10, 10), 0x80000080u, 1));

    // A faded stroke keeps its miter tip, which reaches past half the stroke's width.
    auto tip = draw(
        R"svg(<g opacity="0.5"><path d="M0 20 L10 0 L20 20" fill="none" stroke="black" stroke-width="10"/></g>)svg", 20,
        40, Matrix::translation(0, 20));
    // The corner sits at y = 20 after the move and half the stroke is 5 wide, but the miter
    // reaches about 11 up, to y = 9. Row 12 would be empty if the group's layer were cut at half
    // the stroke's width.
    EXPECT_GT(tip.pixel(10, 12) & 0xff, 0u);
}

TEST_F(RasteriserTest, StrokesAndCurrentColor)
{
    auto bitmap
        = draw(R"svg(<g color="#00f"><line x1="0" y1="5" x2="20" y2="5" stroke="currentColor" stroke-width="2"/></g>
        <rect x="0" y="10" width="20" height="8" style="fill:none;stroke:rgb(255,0,0);stroke-width:2"/>)svg",
            20, 20);
    // A width of 2 around y = 5 covers rows 4 and 5 completely, so the colour is exact. The
    // rectangle's upper edge likewise covers rows 9 and 10.
    EXPECT_EQ(bitmap.pixel(10, 4), 0x0000ffffu);
    EXPECT_EQ(bitmap.pixel(10, 5), 0x0000ffffu);
    EXPECT_EQ(bitmap.pixel(10, 7), 0u);
    EXPECT_EQ(bitmap.pixel(10, 10), 0xff0000ffu);
    EXPECT_EQ(bitmap.pixel(10, 14), 0u);
}

TEST_F(RasteriserTest, DrawsOverWhatTheTargetHolds)
{
    Bitmap bitmap(4, 4);
    bitmap.fill(0x00ff00ffu);
    definition(svg(R"svg(<rect width="2" height="4" fill="red" fill-opacity="0.5"/>)svg"))
        ->make_drawing()
        .render(bitmap, {});
    // Half-opaque red over opaque green keeps half of each, and the alpha stays at 255 because the
    // target was already opaque.
    EXPECT_TRUE(near(bitmap.pixel(0, 0), 0x807f00ffu, 1));
    EXPECT_EQ(bitmap.pixel(3, 0), 0x00ff00ffu);
}

TEST_F(RasteriserTest, QualityDecidesTheAntialiasing)
{
    // Counts pixels whose alpha is neither empty nor full. The disc is opaque black, so such
    // pixels can only come from antialiasing along its edge.
    auto partial_pixels = [](Bitmap const& bitmap) {
        int count = 0;
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x < bitmap.width(); ++x) {
                auto alpha = bitmap.pixel(x, y) & 0xff;
                count += alpha != 0 && alpha != 255;
            }
        }
        return count;
    };
    std::string const disc = R"svg(<circle cx="10" cy="10" r="7.3"/>)svg";
    EXPECT_EQ(Rasteriser::quality(), Rasteriser::Quality::Medium);
    EXPECT_GT(partial_pixels(draw(disc, 20, 20)), 0);
    // The setting is global and stays low until TearDown resets it, so the check at medium quality
    // has to come first.
    Rasteriser::set_quality(*Rasteriser::parse_quality("low"));
    EXPECT_EQ(partial_pixels(draw(disc, 20, 20)), 0);
    EXPECT_FALSE(Rasteriser::parse_quality("ultra"));
}

}
