/*
 * Checks the parser for URL-encoded form bodies and the typed reads on its result. Errors surface
 * in two places: a malformed body fails in parse, while a missing, repeated or unsuitable value
 * fails only when it is read. Both throw FormError, and the tests look for the part of the message
 * that names the problem.
 */
#include "server/FormBody.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using vx::FormBody;
using vx::FormError;

TEST(FormBodyTest, DecodesPairsAndKeepsListsInBodyOrder)
{
    // A bare plus is a space while %2B is a real plus. The empty piece between the two ampersands
    // is skipped, and a name without an equals sign has an empty value.
    auto form = FormBody::parse("a=1&list=3&b=x+y%2B%3D%2F&list=1&&empty=&list=2&flag");
    EXPECT_EQ(form.text("b"), "x y+=/");
    EXPECT_EQ(form.text("empty"), "");
    EXPECT_EQ(form.text("flag"), "");
    // The last argument is the largest number of values allowed, and three is still accepted. An
    // absent list is empty rather than an error, unlike an absent text.
    EXPECT_EQ(form.integer_list("list", 0, 9, 3), (std::vector<std::int64_t> { 3, 1, 2 }));
    EXPECT_TRUE(form.integer_list("absent", 0, 9, 3).empty());
    EXPECT_EQ(form.integer("a", 1, 1), 1);
}

TEST(FormBodyTest, RefusesWhatIsNotExactlyExpectedAndNamesTheVariable)
{
    // Parsing accepts all of this, even the repeated name and the bytes that are not UTF-8. The
    // value of big has 20 digits, more than a 64-bit signed integer can hold.
    auto form = FormBody::parse("n=12&twice=1&twice=2&neg=-5&plus=%2B5&space=5%20&hex=0x5&big=99999999999999999999"
                                "&bad=%C3%28&long=abcdef&list=1&list=2&list=3");
    struct Case {
        char const* what;
        std::function<void()> read;
        char const* message;
    };
    // The last three cases fail in parse itself and so need no form. Byte 2 in "a=%4" is the
    // percent sign, counted from 0.
    Case cases[] = {
        { "missing", [&] { form.text("nope"); }, "\"nope\" is missing" },
        { "repeated", [&] { form.text("twice"); }, "\"twice\" is given more than once" },
        { "out of range", [&] { form.integer("n", 1, 5); }, "\"n\" is outside 1 to 5" },
        { "below range", [&] { form.integer("neg", 0, 5); }, "\"neg\" is outside" },
        { "plus sign", [&] { form.integer("plus", 0, 9); }, "\"plus\" is not a decimal integer" },
        { "trailing space", [&] { form.integer("space", 0, 9); }, "not a decimal integer" },
        { "hexadecimal", [&] { form.integer("hex", 0, 9); }, "not a decimal integer" },
        { "too many digits", [&] { form.integer("big", 0, 9); }, "not a decimal integer" },
        { "not UTF-8", [&] { form.text("bad"); }, "\"bad\" is not UTF-8" },
        { "too long", [&] { form.text("long", 5); }, "longer than 5 bytes" },
        { "too many values", [&] { form.integer_list("list", 0, 9, 2); }, "more than 2 values" },
        { "broken escape", [] { FormBody::parse("a=%4"); }, "broken percent escape at byte 2" },
        { "no name", [] { FormBody::parse("a=1&=2"); }, "without a name" },
        { "too large", [] { FormBody::parse(std::string(FormBody::MAX_BYTES + 1, 'a')); }, "larger than" },
    };
    for (auto const& c : cases) {
        try {
            c.read();
            // Reached only if the read did not throw, which is itself a failure.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (FormError const& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
        }
    }
}

}
