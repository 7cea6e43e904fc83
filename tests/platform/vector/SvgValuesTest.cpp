/*
 * Checks how SVG attribute text becomes colours, numbers, lengths and transforms. Valid input is
 * compared with values worked out by hand, and malformed input must yield an empty result rather
 * than a partial one. read_number differs from the other readers: it takes one number from the
 * front of a text and moves the caller's position past it, so its calls depend on their order.
 */
#include "platform/vector/SvgValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using vx::Color;
using vx::SvgValues;

TEST(SvgValues, ColoursInEveryCommonSyntax)
{
    struct Case {
        char const* text;
        Color expected;
    };
    // Short hex digits are doubled, so the 8 in #F008 means 0x88. Percentages are not rounded to
    // bytes: 50% stays 127.5 / 255.
    Case const cases[] = {
        { "#f00", { 1, 0, 0, 1 } },
        { "#F008", { 1, 0, 0, 0x88 / 255.0 } },
        { "#00ff80", { 0, 1, 128 / 255.0, 1 } },
        { "#0000ff40", { 0, 0, 1, 0x40 / 255.0 } },
        { "rgb(255, 0, 51)", { 1, 0, 0.2, 1 } },
        { "rgb(100%,50%,0%)", { 1, 127.5 / 255, 0, 1 } },
        { "rgba(0,0,255,0.25)", { 0, 0, 1, 0.25 } },
        { "rgb(0 255 0 / 50%)", { 0, 1, 0, 0.5 } },
        { "hsl(120, 100%, 50%)", { 0, 1, 0, 1 } },
        { "hsla(240deg,100%,25%,0.5)", { 0, 0, 0.5, 0.5 } },
        { "  RebeccaPurple ", { 0x66 / 255.0, 0x33 / 255.0, 0x99 / 255.0, 1 } },
        { "aliceblue", { 0xf0 / 255.0, 0xf8 / 255.0, 1, 1 } },
        { "yellowgreen", { 0x9a / 255.0, 0xcd / 255.0, 0x32 / 255.0, 1 } },
        { "transparent", { 0, 0, 0, 0 } },
    };
    for (auto const& c : cases) {
        auto color = SvgValues::color(c.text);
        ASSERT_TRUE(color) << c.text;
        EXPECT_NEAR(color->r, c.expected.r, 1e-9) << c.text;
        EXPECT_NEAR(color->g, c.expected.g, 1e-9) << c.text;
        EXPECT_NEAR(color->b, c.expected.b, 1e-9) << c.text;
        EXPECT_NEAR(color->a, c.expected.a, 1e-9) << c.text;
    }
    for (char const* bad : { "", "#12", "#12345", "#ggg", "rgb(1,2)", "rgb(1,2,3", "blurple", "hsl(1,2,3)", "url(#a)" })
        EXPECT_FALSE(SvgValues::color(bad)) << bad;
}

TEST(SvgValues, NumbersFollowTheSvgGrammar)
{
    std::string_view text = "-1.5e2.5+3 1e 4";
    std::size_t at = 0;
    // An exponent takes whole digits only, so the first number ends after "-1.5e2" and the second
    // point starts ".5". The plus sign then starts the third number without any separator.
    EXPECT_EQ(SvgValues::read_number(text, at), -150);
    EXPECT_EQ(SvgValues::read_number(text, at), 0.5);
    EXPECT_EQ(SvgValues::read_number(text, at), 3);
    SvgValues::skip_separators(text, at);
    // "1e" is a one with a unit-like tail, not a broken exponent.
    EXPECT_EQ(SvgValues::read_number(text, at), 1);
    EXPECT_EQ(text.substr(at), "e 4");
    // These must be a number from end to end: "1x" fails on its tail, and "1e999" is too large for
    // a double.
    for (char const* bad : { "inf", "nan", "1e999", ".", "-", "1x" })
        EXPECT_FALSE(SvgValues::number(bad)) << bad;
}

TEST(SvgValues, LengthsConvertUnits)
{
    EXPECT_EQ(SvgValues::length("12", 0), 12);
    EXPECT_EQ(SvgValues::length("12px", 0), 12);
    // An inch is 96 pixels, and 72 points or 25.4 millimetres make an inch.
    EXPECT_DOUBLE_EQ(*SvgValues::length("1in", 0), 96);
    EXPECT_DOUBLE_EQ(*SvgValues::length("72pt", 0), 96);
    EXPECT_DOUBLE_EQ(*SvgValues::length("25.4mm", 0), 96);
    // The second argument is the length that percentages are taken of.
    EXPECT_DOUBLE_EQ(*SvgValues::length("50%", 720), 360);
    EXPECT_FALSE(SvgValues::length("3em", 0));
}

TEST(SvgValues, TransformListsComposeLeftToRight)
{
    auto m = SvgValues::transform("translate(10,20) scale(2) rotate(90)");
    ASSERT_TRUE(m);
    // (1, 0) turns to (0, 1), doubles to (0, 2), moves to (10, 22).
    EXPECT_NEAR(m->apply(vx::Point { 1, 0 }).x, 10, 1e-12);
    EXPECT_NEAR(m->apply(vx::Point { 1, 0 }).y, 22, 1e-12);

    auto about = SvgValues::transform("rotate(180 5 5)");
    // The origin lies at (-5, -5) from the centre of rotation, and half a turn takes it to (5, 5)
    // from there, which is (10, 10).
    EXPECT_NEAR(about->apply(vx::Point { 0, 0 }).x, 10, 1e-12);
    EXPECT_NEAR(about->apply(vx::Point { 0, 0 }).y, 10, 1e-12);

    auto skew = SvgValues::transform("skewX(45)");
    // The skew adds y * tan(45 degrees) to x, so a point at height 1 moves by 1.
    EXPECT_NEAR(skew->apply(vx::Point { 0, 1 }).x, 1, 1e-12);

    EXPECT_EQ(SvgValues::transform("matrix(1 2 3 4 5 6)"), (vx::Matrix { 1, 2, 3, 4, 5, 6 }));
    // A blank list is valid and means the identity, unlike the broken lists below, which give no
    // matrix at all.
    EXPECT_EQ(SvgValues::transform(" "), vx::Matrix {});
    for (char const* bad : { "translate(1", "scale()", "rotate(1 2)", "wobble(3)", "matrix(1 2 3)" })
        EXPECT_FALSE(SvgValues::transform(bad)) << bad;
}

}
