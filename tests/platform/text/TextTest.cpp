/*
 * Lays out text with TextLayout, draws it with TextRenderer and judges the result by glyphs,
 * faces, line ranges, caret positions and counted pixels. The tests share a fixture whose
 * FontLibrary picks faces by the current language, so set_language has to come before the layout
 * it should affect. A layout is made first and then rendered with a style; helpers scan the bitmap
 * and add the image's left offset to get back to layout units. Positions in a layout count code
 * points, which is why several cases keep their text as UTF-32. Expected family names and glyphs
 * depend on the fonts installed.
 */
#include "platform/core/LogCapture.h"
#include "platform/text/FontFace.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextRenderer.h"
#include "platform/text/Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace vx;

std::string family(FontFace const& face)
{
    return face.ft_face()->family_name;
}

// Pixels are packed as 0xRRGGBBAA, so the low byte is the alpha. The default threshold of half
// coverage leaves out the faint antialiased fringe.
int inked_pixels(Bitmap const& bitmap, int min_alpha = 128)
{
    int count = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (static_cast<int>(bitmap.pixel(x, y) & 0xFF) >= min_alpha)
                ++count;
    return count;
}

// The columns that hold ink, in layout units.
std::pair<float, float> ink_span(TextImage const& image)
{
    // Both bounds start inverted, so an image without ink gives a pair whose first exceeds its
    // second: a bitmap 10 wide with left = 2 returns { 12, 2 }. The right bound is one past the
    // last inked column, hence the + 1 below.
    int first = image.bitmap.width();
    int last = -1;
    for (int y = 0; y < image.bitmap.height(); ++y)
        for (int x = 0; x < image.bitmap.width(); ++x)
            if ((image.bitmap.pixel(x, y) & 0xFF) > 64) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return { static_cast<float>(first) + image.left, static_cast<float>(last + 1) + image.left };
}

// Opaque pixels of the image between layout x `left` and `right` that are not in the colour
// 0xRRGGBB: letters, in that colour, never make them; pictures do.
int other_coloured_pixels(TextImage const& image, float left, float right, std::uint32_t colour)
{
    int count = 0;
    for (int y = 0; y < image.bitmap.height(); ++y)
        for (int x = 0; x < image.bitmap.width(); ++x) {
            float at = static_cast<float>(x) + image.left;
            auto p = image.bitmap.pixel(x, y);
            if (at < left || at >= right || (p & 0xFF) < 250)
                continue;
            // Shifting the colour left by 8 gives it the layout of a pixel, so one shift picks the
            // same channel from both: 0x3366CC becomes 0x3366CC00, and a shift of 16 yields 0x66.
            // The alpha test above is needed because channels are premultiplied, so a half-covered
            // letter pixel would look darker than its colour and be counted. The break counts a
            // pixel once even when several channels differ.
            for (int shift : { 24, 16, 8 })
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((colour << 8 >> shift) & 0xFF))
                    > 60) {
                    ++count;
                    break;
                }
        }
    return count;
}

class Text : public testing::Test {
protected:
    // A box of 0 gives the text its natural width, which tests measure before they choose a box.
    TextLayout layout(std::string const& text, TextStyle const& style = {}, float box = 0)
    {
        return TextLayout::make(text, style, box, fonts);
    }

    // GoogleTest builds a new fixture for each test, so a language set in one test doesn't carry
    // over to the next.
    FontLibrary fonts;
};

TEST_F(Text, LanguagePicksTheDefaultSansSerifOfThatLanguage)
{
    struct Case {
        char const* language;
        char const* family;
    };
    Case const cases[] = {
        { "en", "Noto Sans" },
        { "ja", "Noto Sans CJK JP" },
        { "zh-CN", "Noto Sans CJK SC" },
        { "zh-TW", "Noto Sans CJK TC" },
        { "th", "Noto Sans Thai" },
    };
    for (auto const& c : cases) {
        // The same library goes through the languages in turn, so this also checks that a change
        // of language replaces the earlier choice.
        fonts.set_language(c.language);
        EXPECT_EQ(family(*fonts.primary(false).face), c.family) << c.language;
    }
}

TEST_F(Text, HanTakesTheFormsOfTheCurrentLanguage)
{
    fonts.set_language("zh-TW");
    // The character is a single code point shared by Chinese and Japanese, so only the language
    // can decide the face. Asking again after the switch would catch an answer kept from the first
    // lookup.
    EXPECT_EQ(family(*fonts.face_for(U"語", false).face), "Noto Sans CJK TC");
    fonts.set_language("ja");
    EXPECT_EQ(family(*fonts.face_for(U"語", false).face), "Noto Sans CJK JP");
}

TEST_F(Text, MixedScriptsFallBackPerCharacterSoEveryGlyphExists)
{
    for (char const* language : { "en", "ja", "th" }) {
        fonts.set_language(language);
        for (bool bold : { false, true }) {
            TextStyle style;
            style.bold = bold;
            auto mixed = layout("Hello 日本語 中文 ภาษาไทย", style);
            std::set<FontFace*> faces;
            for (auto const& glyph : mixed.glyphs()) {
                EXPECT_NE(glyph.id, 0u) << language << " draws a missing-glyph box";
                faces.insert(glyph.face);
            }
            // At least two faces show that fallback works within one string instead of one face
            // being taken for the whole of it.
            EXPECT_GE(faces.size(), 2u) << language;
        }
    }
}

TEST_F(Text, JapaneseChineseAndThaiLabelsDrawTheirGlyphs)
{
    struct Case {
        char const* language;
        char const* text;
    };
    Case const cases[] = {
        { "ja", "日本語のテキスト" },
        { "zh-CN", "简体中文" },
        { "zh-TW", "繁體中文" },
        { "th", "ภาษาไทย" },
    };
    for (auto const& c : cases) {
        fonts.set_language(c.language);
        TextStyle style;
        style.size = 24;
        style.color = 0x202020;
        auto text = layout(c.text, style);
        for (auto const& glyph : text.glyphs())
            EXPECT_NE(glyph.id, 0u) << c.text;
        auto image = TextRenderer::render(text, style);
        ASSERT_FALSE(image.bitmap.empty()) << c.text;
        // Each character leaves a good amount of solid ink.
        EXPECT_GT(inked_pixels(image.bitmap), 10 * Utf8::length(c.text)) << c.text;
    }
}

TEST_F(Text, PixelsArePremultipliedInTheStyleColour)
{
    TextStyle style;
    style.size = 40;
    style.color = 0x3366CC;
    auto image = TextRenderer::render(layout("H", style), style);
    // Records that a fully covered pixel was met. Without it the exact colour check could pass by
    // never running, for example on a blank image.
    bool solid = false;
    for (int y = 0; y < image.bitmap.height(); ++y)
        for (int x = 0; x < image.bitmap.width(); ++x) {
            auto p = image.bitmap.pixel(x, y);
            int a = p & 0xFF;
            // Premultiplied: no channel exceeds alpha.
            EXPECT_LE(static_cast<int>(p >> 24), a);
            if (a == 255) {
                EXPECT_EQ(p, 0x3366CCFFu);
                solid = true;
            }
        }
    EXPECT_TRUE(solid);
}

TEST_F(Text, BoldIsHeavierThanRegular)
{
    TextStyle regular;
    regular.size = 30;
    TextStyle bold = regular;
    bold.bold = true;
    for (char const* text : { "Buy", "日本語", "ภาษา" }) {
        int plain = inked_pixels(TextRenderer::render(layout(text, regular), regular).bitmap);
        int heavy = inked_pixels(TextRenderer::render(layout(text, bold), bold).bitmap);
        // Asks for over 10 percent more ink, in integer arithmetic: with plain = 205 the bound is
        // 2255 / 10 = 225, so heavy must be 226 or more.
        EXPECT_GT(heavy, plain * 11 / 10) << text;
    }
}

TEST_F(Text, MeasuresGrowWithTextAndLines)
{
    TextStyle style;
    style.size = 20;
    auto one = layout("Cancel", style);
    auto longer = layout("Cancel Cancel", style);
    auto two = layout("Cancel\nCancel", style);
    EXPECT_GT(one.width(), 20.0f);
    // More than double, because the space between the words adds its own width. For two lines the
    // width is that of the widest line, not the sum.
    EXPECT_GT(longer.width(), one.width() * 2);
    EXPECT_EQ(two.lines().size(), 2u);
    EXPECT_FLOAT_EQ(two.width(), one.width());
    EXPECT_NEAR(two.height(), 2 * one.height(), 0.01);
    EXPECT_GE(one.height(), style.size);

    // An empty text still has the height of one line, for carets and prompts.
    auto empty = layout("", style);
    EXPECT_EQ(empty.width(), 0.0f);
    EXPECT_FLOAT_EQ(empty.height(), layout("a", style).height());
    EXPECT_TRUE(TextRenderer::render(empty, style).bitmap.empty());
}

TEST_F(Text, LineFeedsOfEveryKindSplitLines)
{
    struct Case {
        char const* text;
        std::size_t lines;
    };
    // A carriage return followed by a line feed counts as one break, while a break at the end
    // opens one more, empty line: "a\n" has 2 lines and "\n\n" has 3.
    Case const cases[] = { { "a\nb", 2 }, { "a\r\nb", 2 }, { "a\rb", 2 }, { "a\n", 2 }, { "\n\n", 3 }, { "ab", 1 } };
    for (auto const& c : cases)
        EXPECT_EQ(layout(c.text).lines().size(), c.lines) << c.text;
}

TEST_F(Text, AlignmentPlacesTheInkInTheBox)
{
    TextStyle style;
    style.size = 20;
    float box = 300;
    // Measured without a box, since a layout given a box reports the box as its width, as checked
    // below.
    float text_width = layout("Ok", style).width();
    struct Case {
        TextAlign align;
        float left;
    };
    // For a text 30 wide in the box of 300, the left edges would be 0, 135 and 270.
    Case const cases[] = { { TextAlign::Left, 0 }, { TextAlign::Center, (box - text_width) / 2 },
        { TextAlign::Right, box - text_width } };
    for (auto const& c : cases) {
        style.align = c.align;
        auto text = layout("Ok", style, box);
        EXPECT_FLOAT_EQ(text.width(), box);
        EXPECT_NEAR(text.lines()[0].x, c.left, 0.01);
        auto [first, last] = ink_span(TextRenderer::render(text, style));
        // The ink gets a wider tolerance than the line's x: letters have blank space at their
        // sides, and columns are whole pixels.
        EXPECT_NEAR(first, c.left, 4);
        EXPECT_NEAR(last, c.left + text_width, 4);
    }
}

TEST_F(Text, WrapBreaksAtSpacesBetweenCjkCharactersAndInThai)
{
    TextStyle style;
    style.size = 20;
    style.wrap = true;
    struct Case {
        std::string language;
        std::u32string text;
    };
    Case const cases[] = {
        { "en", U"Internet connection failed. Please retry." },
        { "en", U"Partyyy 🎉🎉 with 👨‍👩‍👧‍👦 and 🇯🇵🇯🇵 tonight 👍🏽👍🏽" },
        { "ja", U"インターネット接続に失敗しました。もう一度お試しください。" },
        { "zh-CN", U"网络连接失败，请重试。" },
        { "th", U"การเชื่อมต่ออินเทอร์เน็ตล้มเหลว กรุณาลองใหม่" },
    };
    for (auto const& c : cases) {
        fonts.set_language(c.language);
        std::string text = Utf8::encode(c.text);
        // A third of the unwrapped width forces at least three lines whatever the font's exact
        // measures are, so no case needs a box of its own.
        float box = layout(text, style).width() / 3;
        auto wrapped = layout(text, style, box);
        ASSERT_GE(wrapped.lines().size(), 3u) << c.language;
        // Line ranges are half open. Their lengths must add up to the whole text, so a space at a
        // break still has to belong to a line rather than vanish.
        int covered = 0;
        for (auto const& line : wrapped.lines()) {
            EXPECT_LE(line.width, box + 0.01) << c.language;
            ASSERT_LT(line.first, line.end) << c.language;
            // line.first counts code points, so it can index the UTF-32 text directly; an index
            // into the UTF-8 string would land elsewhere. The check below exempts position 0, as
            // the text's own first character isn't the result of a break.
            char32_t head = c.text[static_cast<std::size_t>(line.first)];
            // Never a space, closing punctuation or a combining Thai vowel or tone mark at the start.
            EXPECT_EQ(
                std::u32string_view(U" 。、，ัิีึืุู่้๊๋็ะาำ").find(head) == std::u32string_view::npos || line.first == 0, true)
                << c.language << " line starts with U+" << std::hex << static_cast<int>(head);
            covered += line.end - line.first;
        }
        EXPECT_EQ(covered, wrapped.length()) << c.language;
    }
}

TEST_F(Text, AWordWiderThanTheBoxBreaksBetweenLetters)
{
    TextStyle style;
    style.size = 20;
    style.wrap = true;
    // The word has no space, so the width limit can only be met by breaking between letters. The
    // loop then also demands that a line holds at least one character.
    auto wrapped = layout("Supercalifragilistic", style, 60);
    EXPECT_GE(wrapped.lines().size(), 3u);
    for (auto const& line : wrapped.lines()) {
        EXPECT_LE(line.width, 60.01f);
        EXPECT_GT(line.end, line.first);
    }
    // Without wrapping the box only aligns.
    style.wrap = false;
    EXPECT_EQ(layout("Supercalifragilistic", style, 60).lines().size(), 1u);
}

TEST_F(Text, CaretPositionsFollowTheGlyphs)
{
    TextStyle style;
    style.size = 20;
    // The Thai sample is one consonant with two marks: three code points that form a single
    // cluster.
    for (char const* text : { "Edit", "日本語", "กี่" }) {
        auto line = layout(text, style);
        EXPECT_FLOAT_EQ(line.caret_x(0), 0);
        EXPECT_NEAR(line.caret_x(line.length()), line.width(), 0.01) << text;
        for (int i = 0; i <= line.length(); ++i) {
            EXPECT_LE(line.caret_x(i - 1), line.caret_x(i));
            // A point at a caret stop finds that stop, unless it lies inside a cluster.
            int found = line.index_at(line.caret_x(i), 1);
            // Compares positions, not indexes. Inside a cluster index_at may answer with another
            // index, and that is accepted as long as its caret stands at the same x.
            EXPECT_NEAR(line.caret_x(found), line.caret_x(i), 0.01) << text << " " << i;
        }
    }
    style.align = TextAlign::Center;
    auto centred = layout("ab", style, 100);
    // With a box, width() is the box while text_width() is the text alone. The points at 0 and 100
    // lie outside the two letters and must give the nearest end, 0 or 2.
    EXPECT_NEAR(centred.caret_x(0), (100 - centred.text_width()) / 2, 0.01);
    EXPECT_EQ(centred.index_at(0, 0), 0);
    EXPECT_EQ(centred.index_at(100, 0), 2);
}

TEST_F(Text, GlowAndOutlineColourTheSurroundOfTheLetters)
{
    TextStyle plain;
    plain.size = 30;
    plain.color = 0x000000;
    auto bare = TextRenderer::render(layout("I", plain), plain);
    for (auto kind : { TextEffect::Kind::Glow, TextEffect::Kind::Outline }) {
        TextStyle style = plain;
        style.effect = { kind, 0xFFFFFF, 4 };
        auto text = layout("I", style);
        auto image = TextRenderer::render(text, style);
        // The image keeps the letters in place and grows by the effect's reach.
        EXPECT_LT(image.left, bare.left);
        EXPECT_GT(image.bitmap.width(), bare.bitmap.width());
        int halo = 0;
        for (int y = 0; y < image.bitmap.height(); ++y)
            for (int x = 0; x < image.bitmap.width(); ++x) {
                auto p = image.bitmap.pixel(x, y);
                if ((p & 0xFF) > 100 && (p >> 24) > 100)
                    ++halo; // whitish: effect, not the black letter
            }
        EXPECT_GT(halo, 40) << static_cast<int>(kind);
    }
}

// Each pixel of `image` that lies outside the letters of `bare` (the same text drawn without an
// effect), with its distance to the nearest fully inked pixel of `bare`.
struct Surround {
    float distance;
    std::uint32_t pixel;
};

std::vector<Surround> surround(TextImage const& image, TextImage const& bare)
{
    // Offset from the bare image to the one with the effect, which starts further left and higher.
    // With bare.left = 2 and image.left = -6, dx is 8, so column 8 of the image is column 0 of the
    // bare one.
    int dx = static_cast<int>(bare.left - image.left);
    int dy = static_cast<int>(bare.top - image.top);
    std::vector<std::pair<int, int>> ink;
    auto bare_alpha = [&](int x, int y) {
        int bx = x - dx;
        int by = y - dy;
        // Pixels the effect added beyond the bare bitmap count as having no letter ink. The 0u
        // matches the unsigned type of the other return, as a lambda's deduced return type
        // requires.
        if (bx < 0 || by < 0 || bx >= bare.bitmap.width() || by >= bare.bitmap.height())
            return 0u;
        return bare.bitmap.pixel(bx, by) & 0xFF;
    };
    for (int y = 0; y < image.bitmap.height(); ++y)
        for (int x = 0; x < image.bitmap.width(); ++x)
            if (bare_alpha(x, y) == 255)
                ink.emplace_back(x, y);
    std::vector<Surround> out;
    for (int y = 0; y < image.bitmap.height(); ++y)
        for (int x = 0; x < image.bitmap.width(); ++x) {
            // Pixels partly covered by a letter are in neither group: they mix letter and effect,
            // so their colour would say nothing about the effect alone.
            if (bare_alpha(x, y) != 0)
                continue;
            // Stays at 1e9 if no pixel is fully inked. The search compares each outside pixel with
            // all the ink, which suits a single small letter but grows fast with larger text.
            float nearest = 1e9f;
            for (auto [ix, iy] : ink)
                nearest = std::min(nearest, std::hypot(static_cast<float>(x - ix), static_cast<float>(y - iy)));
            out.push_back({ nearest, image.bitmap.pixel(x, y) });
        }
    return out;
}

TEST_F(Text, EffectsReachTheirRadiusInTheirColour)
{
    struct Case {
        TextEffect::Kind kind;
        float radius;
        // Alpha at least `near_alpha` up to `near` pixels from the letters, some alpha of at least
        // `reach_alpha` from `reach` on (the effect's soft edge), at most `far_alpha` from `far` on.
        float near;
        unsigned near_alpha;
        float reach;
        unsigned reach_alpha;
        float far;
        unsigned far_alpha;
    };
    // Read the first row as: an outline of radius 4 has alpha 250 or more on pixels up to 3 away,
    // reaches at least 200 somewhere from 4 on, and is gone from 7 on. A glow is allowed to be
    // weaker and to fade out more slowly.
    Case const cases[] = {
        { TextEffect::Kind::Outline, 4, 3, 250, 4, 200, 7, 0 },
        { TextEffect::Kind::Outline, 8, 7, 250, 8, 200, 11, 0 },
        { TextEffect::Kind::Glow, 4, 3, 100, 5, 50, 8, 5 },
        { TextEffect::Kind::Glow, 8, 6, 90, 10, 30, 13, 10 },
    };
    TextStyle plain;
    plain.size = 30;
    auto bare = TextRenderer::render(layout("I", plain), plain);
    for (auto const& c : cases) {
        TextStyle style = plain;
        style.effect = { c.kind, 0xFF8000, c.radius };
        auto image = TextRenderer::render(layout("I", style), style);
        auto label = std::to_string(static_cast<int>(c.kind)) + " radius " + std::to_string(c.radius);
        // Starts at the top of the range because it tracks a minimum; the two below track maxima
        // and start at 0. A missing effect therefore fails the near and reach checks instead of
        // passing.
        unsigned weakest_near = 255;
        unsigned strongest_reach = 0;
        unsigned strongest_far = 0;
        double colour_error = 0;
        for (auto const& [distance, pixel] : surround(image, bare)) {
            double a = pixel & 0xFF;
            if (distance <= c.near)
                weakest_near = std::min(weakest_near, pixel & 0xFF);
            if (distance >= c.reach)
                strongest_reach = std::max(strongest_reach, pixel & 0xFF);
            if (distance >= c.far)
                strongest_far = std::max(strongest_far, pixel & 0xFF);
            // Premultiplied 0xFF8000.
            double expected[3] = { a, a * 128 / 255, 0 };
            // k runs over red, green and blue with shifts of 24, 16 and 8. At alpha 100 the
            // expected values are 100, about 50.2 and 0; an error of up to 1 is left for rounding.
            for (int k = 0; k < 3; ++k)
                colour_error = std::max(colour_error, std::abs((pixel >> (24 - 8 * k) & 0xFF) - expected[k]));
        }
        EXPECT_GE(weakest_near, c.near_alpha) << label;
        EXPECT_GE(strongest_reach, c.reach_alpha) << label;
        EXPECT_LE(strongest_far, c.far_alpha) << label;
        EXPECT_LE(colour_error, 1.0) << label;
    }
}

}

namespace {

TEST_F(Text, EmojiSequencesAreOneColourGlyphScaledToTheLine)
{
    struct Case {
        std::u32string text;
        bool colour;
    };
    Case const cases[] = {
        { U"😀", true },
        { U"🎉", true },
        { U"👍🏽", true },
        { U"👨‍👩‍👧‍👦", true },
        { U"🇯🇵", true },
        { U"1️⃣", true },
        { U"❤", true },
        { U"❤️", true },
        { U"©️", true },
        // A text selector, and the old symbols that are letters unless asked for.
        { U"❤︎", false },
        { U"©", false },
        { U"1", false },
    };
    TextStyle style;
    style.size = 26;
    style.color = 0xFFFFFF;
    for (auto const& c : cases) {
        // The letters on both sides show that the sequence joins into one glyph without swallowing
        // its neighbours: exactly three glyphs must come out, and the middle one is examined.
        std::string text = Utf8::encode(U"a" + c.text + U"a");
        auto label = testing::PrintToString(text);
        auto line = layout(text, style);
        ASSERT_EQ(line.glyphs().size(), 3u) << label << " is one glyph between the letters";
        FontFace* face = line.glyphs()[1].face;
        EXPECT_EQ(face->is_colour(), c.colour) << label;
        EXPECT_NE(line.glyphs()[1].id, 0u) << label;
        // The sequence starts at code point 1, after the first letter. The family emoji is 7 code
        // points, four people and three joiners, so its range is 1 to 8, and it must still give a
        // single span.
        auto span = line.spans(1, 1 + static_cast<int>(c.text.size()));
        ASSERT_EQ(span.size(), 1u) << label;
        // Limited to the sequence's own span. The style is white, so a symbol drawn as a letter
        // adds nothing to the count, while a picture's colours do.
        int coloured
            = other_coloured_pixels(TextRenderer::render(line, style), span[0].left, span[0].right, style.color);
        if (c.colour)
            EXPECT_GT(coloured, 40) << label << " is drawn in colour";
        else
            EXPECT_EQ(coloured, 0) << label << " is drawn as a letter";
    }

    // The picture grows with the line, about an em high.
    for (float size : { 13.0f, 26.0f, 52.0f }) {
        style.size = size;
        auto image = TextRenderer::render(layout("😀", style), style);
        int top = image.bitmap.height();
        int bottom = -1;
        for (int y = 0; y < image.bitmap.height(); ++y)
            for (int x = 0; x < image.bitmap.width(); ++x)
                if ((image.bitmap.pixel(x, y) & 0xFF) > 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // At size 26 the height must lie between 22.1 and 32.5. If no pixel passed the threshold,
        // top would stay at the bitmap's height and bottom at -1, giving a negative height that
        // fails the first check.
        float height = static_cast<float>(bottom - top + 1);
        EXPECT_GT(height, 0.85f * size) << size;
        EXPECT_LT(height, 1.25f * size) << size;
    }
}

TEST_F(Text, EmojiKeepTheirColoursUnderAnOutline)
{
    TextStyle plain;
    plain.size = 26;
    plain.color = 0xFFFFFF;
    TextStyle outlined = plain;
    outlined.effect = { TextEffect::Kind::Outline, 0x000000, 3 };
    // One layout serves both renderings, so the effect is the only difference between them.
    auto line = layout("🎉", plain);
    auto bare = TextRenderer::render(line, plain);
    auto rimmed = TextRenderer::render(line, outlined);
    // Comparing against black makes the same count work for both images: the black rim is left
    // out, and only the picture's own colours are counted. The range from -10 to 50 leaves room
    // around a picture of size 26.
    int colours = other_coloured_pixels(bare, -10, 50, 0x000000);
    ASSERT_GT(colours, 100);
    // The picture is unchanged under the rim, and the rim goes round it.
    EXPECT_GT(other_coloured_pixels(rimmed, -10, 50, 0x000000), colours * 95 / 100);
    // Threshold 200 keeps to nearly solid pixels, which the rim must raise by over 30 percent: 500
    // in the bare image call for more than 650.
    EXPECT_GT(inked_pixels(rimmed.bitmap, 200), inked_pixels(bare.bitmap, 200) * 13 / 10);
}

TEST_F(Text, RightToLeftTextReadsFromTheRight)
{
    TextStyle style;
    style.size = 30;
    style.align = TextAlign::Right;
    float box = 300;
    // The first letter alone, and then followed by a word: at the right both times.
    auto alone = TextRenderer::render(layout("ب", style, box), style);
    auto sentence = TextRenderer::render(layout("ب سسسس", style, box), style);
    // Equal widths let the loop compare the same x and y in both bitmaps without an offset. A
    // space follows the letter in the sentence, so it keeps its isolated shape and its pixels
    // should match.
    ASSERT_EQ(alone.bitmap.width(), sentence.bitmap.width());
    int letter = 0;
    int matched = 0;
    for (int y = 0; y < alone.bitmap.height(); ++y)
        for (int x = 0; x < alone.bitmap.width(); ++x)
            if ((alone.bitmap.pixel(x, y) & 0xFF) > 200) {
                ++letter;
                matched += (sentence.bitmap.pixel(x, y) & 0xFF) > 200;
            }
    ASSERT_GT(letter, 30);
    EXPECT_GT(matched, letter * 9 / 10);
    EXPECT_GT(inked_pixels(sentence.bitmap), letter * 2) << "the word lies left of it";

    for (char const* text : { "مرحبا", "שלום" }) {
        auto line = layout(text, style);
        // Without a box the text fills its own width, so the caret starts at the right edge and
        // must move strictly left with each letter, down to 0.
        EXPECT_NEAR(line.caret_x(0), line.width(), 0.01) << text;
        EXPECT_NEAR(line.caret_x(line.length()), 0, 0.01) << text;
        for (int i = 1; i <= line.length(); ++i)
            EXPECT_LT(line.caret_x(i), line.caret_x(i - 1)) << text << " " << i;
    }
}

TEST_F(Text, MixedDirectionsFollowTheBidiAlgorithm)
{
    struct Case {
        std::u32string text;
        // Code point ranges, in the order they show from left to right.
        std::vector<std::pair<int, int>> left_to_right;
        bool right_to_left_paragraph;
    };
    // In the first case "Hi" is 0 to 2, the Arabic word 3 to 8, the number 9 to 12 and "ok" 13 to
    // 15. The spaces between them are left out of the ranges.
    Case const cases[] = {
        // A left-to-right caption with an Arabic word and a number after it: the number belongs to
        // the Arabic run and shows left of it.
        { U"Hi مرحبا 123 ok", { { 0, 2 }, { 9, 12 }, { 3, 8 }, { 13, 15 } }, false },
        // A Hebrew caption with an English word and a number: they read left to right inside it,
        // the number with the word before it.
        { U"שלום hello 42", { { 5, 10 }, { 11, 13 }, { 0, 4 } }, true },
        // An emoji between Arabic words goes with them.
        { U"مرحبا 🎉 صديقي", { { 8, 13 }, { 6, 7 }, { 0, 5 } }, true },
    };
    TextStyle style;
    style.size = 24;
    for (auto const& c : cases) {
        auto label = Utf8::encode(c.text);
        auto line = layout(label, style);
        // Below any real position, so the first range passes at 0. After that a range must start
        // no further left than the previous one ended.
        float previous = -1;
        for (auto [first, end] : c.left_to_right) {
            auto spans = line.spans(first, end);
            ASSERT_EQ(spans.size(), 1u) << label << " " << first;
            EXPECT_GE(spans[0].left, previous - 0.01) << label << " " << first;
            previous = spans[0].right;
            // Each run reads in its own direction.
            bool rtl_run = line.caret_x(first) > line.caret_x(end - 1);
            // A range of one code point compares a caret position with itself and so never looks
            // right to left. That is why the emoji, alone in its range, is exempted along with
            // ASCII text.
            bool latin_or_digits = c.text[static_cast<std::size_t>(first)] < 0x80;
            EXPECT_EQ(rtl_run, !latin_or_digits && c.text[static_cast<std::size_t>(first)] != U'🎉')
                << label << " " << first;
        }
        // The paragraph's first character stands at the side its direction starts from.
        bool at_right = line.spans(0, 1)[0].left > line.width() / 2;
        EXPECT_EQ(at_right, c.right_to_left_paragraph) << label;
    }
}

TEST_F(Text, CaretStepsVisitEveryStopAsTheTextLooks)
{
    TextStyle style;
    style.size = 24;
    for (char const* text : { "abc אבג", "مرحبا 12 🎉", "ครับ 👍🏽" }) {
        auto line = layout(text, style);
        // A point left of the text gives the leftmost stop, which is index 0 in a left-to-right
        // line but the end of the text in a right-to-left one.
        int at = line.index_at(-10, 1);
        int visited = 1;
        // The walk ends when the neighbour to the right is the same index, meaning the right edge.
        // The limit of 40 steps stops a walk that would otherwise go round forever.
        for (int step = 0; step < 40; ++step) {
            int next = line.visual_neighbour(at, 1);
            if (next == at)
                break;
            EXPECT_GT(line.caret_x(next), line.caret_x(at)) << text;
            EXPECT_EQ(line.visual_neighbour(next, -1), at) << text;
            at = next;
            ++visited;
        }
        EXPECT_NEAR(line.caret_x(at), line.width(), 0.01) << text;
        // An index counts as a stop if the point at its own caret position leads back to it.
        // Indexes inside a cluster, or sharing an x with the one chosen, drop out, so the total
        // should equal the number of stops walked.
        int stops = 0;
        for (int i = 0; i <= line.length(); ++i)
            stops += line.index_at(line.caret_x(i), 1) == i;
        EXPECT_EQ(visited, stops) << text;
    }
}

TEST_F(Text, ACharacterNoFontHasShowsTheReplacementLoggedOnce)
{
    // A CJK Extension G ideograph: no Debian font covers it.
    LogCapture log;
    std::u32string_view missing = U"\U00030000";
    // The lookup here and the two layouts below all meet the same character, yet the log must end
    // up with one line. The capture is set up first so that it sees the earliest of them.
    ASSERT_EQ(fonts.face_for(missing, false).face, nullptr) << "a font now has U+30000: pick another character";
    TextStyle style;
    style.size = 30;
    auto line = layout("x\U00030000y", style);
    layout("\U00030000", style);
    ASSERT_EQ(line.glyphs().size(), 3u);
    auto const& shown = line.glyphs()[1];
    // The expected id comes from the face the layout chose, as glyph ids differ between fonts.
    // FreeType returns 0 for a character the face lacks, so the next check rules out two zeros
    // agreeing.
    EXPECT_EQ(shown.id, FT_Get_Char_Index(shown.face->ft_face(), 0xFFFD));
    EXPECT_NE(shown.id, 0u);
    auto span = line.spans(1, 2);
    ASSERT_EQ(span.size(), 1u);
    auto image = TextRenderer::render(line, style);
    auto [first, last] = ink_span(image);
    EXPECT_LT(first, span[0].left);
    EXPECT_GT(last, span[0].right);
    int middle = 0;
    for (int y = 0; y < image.bitmap.height(); ++y)
        for (int x = 0; x < image.bitmap.width(); ++x) {
            // Stays 2 units inside the character's span, so that edges of the letters beside it
            // aren't taken for the replacement.
            float at = static_cast<float>(x) + image.left;
            middle += at > span[0].left + 2 && at < span[0].right - 2 && (image.bitmap.pixel(x, y) & 0xFF) > 200;
        }
    EXPECT_GT(middle, 50) << "the replacement is visible";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("U+30000"), std::string::npos) << log.lines()[0];
}

TEST_F(Text, TheChineseWelcomeLeavesNoIdeographAloneOnItsLastLine)
{
    // The welcome greeting on a 720-wide screen: bold, 46.4 units, in half the width.
    fonts.set_language("zh-CN");
    TextStyle style;
    style.size = 46.4f;
    style.bold = true;
    style.wrap = true;
    // The second paragraph has 8 full-width characters: about 8 × 46.4 = 371 units, just over the
    // 360 available. The question mark may not start a line, so the plainest break would leave a
    // last line of two characters, one ideograph and the mark.
    std::u32string text = U"欢迎回来！\n今天过得怎么样？";
    auto wrapped = layout(Utf8::encode(text), style, 360);
    ASSERT_EQ(wrapped.lines().size(), 3u);
    auto const& last = wrapped.lines().back();
    auto last_text = text.substr(static_cast<std::size_t>(last.first), static_cast<std::size_t>(last.end - last.first));
    // The last line has to take at least one more ideograph from the line above, giving three
    // characters or more.
    EXPECT_NE(last_text, U"样？");
    EXPECT_EQ(last_text.back(), U'？') << "the question mark stays with its character";
    EXPECT_GE(last_text.size(), 3u);
    for (auto const& line : wrapped.lines())
        EXPECT_LE(line.width, 360.01f);
    // A Latin paragraph's last word may stand alone.
    fonts.set_language("en");
    auto english = layout("How are you today?", style, 360);
    ASSERT_EQ(english.lines().size(), 2u);
    // Index 12 is the "t" of "today?": the space at 11 stays with the line before.
    EXPECT_EQ(english.lines().back().first, 12);
}

}
