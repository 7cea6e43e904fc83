/*
 * Checks that decoding, counting and encoding UTF-8 agree with one another, on valid text from one
 * to four bytes per character and on malformed bytes.
 */
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

namespace {

using vx::Utf8;

TEST(Utf8, DecodesAndCountsCodePoints)
{
    struct Case {
        std::string text;
        std::u32string expected;
    };
    Case const cases[] = {
        { "", U"" },
        { "abc", U"abc" },
        { "日本語", U"日本語" },
        { "ภาษา", U"ภาษา" },
        { "a\xF0\x9F\x98\x80z", U"a\U0001F600z" },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(Utf8::decode(c.text), c.expected) << c.text;
        // The count is in code points: the last row has six bytes but a length of 3.
        EXPECT_EQ(Utf8::length(c.text), static_cast<int>(c.expected.size())) << c.text;
        EXPECT_EQ(Utf8::encode(c.expected), c.text);
    }
}

TEST(Utf8, MalformedBytesBecomeReplacementsOneByOne)
{
    struct Case {
        std::string text;
        std::u32string expected;
    };
    char32_t const R = Utf8::REPLACEMENT;
    // A broken sequence costs one replacement per byte, and decoding goes on right after it, so a
    // letter behind a cut-off character survives. That row's literal is in two pieces because the
    // letter a would otherwise be read as another hex digit.
    Case const cases[] = {
        { "\xFF", { R } },
        { "a\x80", { U'a', R } },
        { "\xE6\x97", { R, R } }, // cut short
        { "\xC0\xAF", { R, R } }, // overlong '/'
        { "\xED\xA0\x80", { R, R, R } }, // a surrogate
        { "\xF4\x90\x80\x80", { R, R, R, R } }, // past U+10FFFF
        { "\xE6\x97"
          "a",
            { R, R, U'a' } },
    };
    // There is no check of encode here, since replacements do not lead back to the original bytes.
    for (auto const& c : cases) {
        EXPECT_EQ(Utf8::decode(c.text), c.expected);
        EXPECT_EQ(Utf8::length(c.text), static_cast<int>(c.expected.size()));
    }
}

}
