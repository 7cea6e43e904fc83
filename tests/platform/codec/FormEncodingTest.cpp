/*
 * Checks that form bodies keep field order and repeated names, and that decoding refuses malformed
 * escapes.
 */
#include "platform/codec/FormEncoding.h"

#include <gtest/gtest.h>

using vx::FormEncoding;
using vx::FormField;

TEST(FormEncoding, ListsAreRepeatedPairsAndBase64SurvivesTheRoundTrip)
{
    std::vector<FormField> fields { { "unequip", "5" }, { "unequip", "9" }, { "hashstr", "CgsBD+a/=" },
        { "name", "ゆき & co" } };
    auto body = FormEncoding::encode(fields);
    EXPECT_EQ(body.substr(0, 19), "unequip=5&unequip=9");
    // The plus sign must be escaped because decode() turns a bare one into a blank, which would
    // corrupt Base64 values.
    EXPECT_NE(body.find("hashstr=CgsBD%2Ba%2F%3D"), std::string::npos);
    EXPECT_EQ(FormEncoding::decode(body), fields);
}

TEST(FormEncoding, DecodeReadsPlusAsBlankAndRefusesBrokenEscapes)
{
    auto fields = FormEncoding::decode("a=1+2&b=&c");
    ASSERT_TRUE(fields);
    EXPECT_EQ(*fields, (std::vector<FormField> { { "a", "1 2" }, { "b", "" }, { "c", "" } }));
    // Covers an escape with no digits, with one digit and with non-hex digits, and one inside a
    // name.
    for (auto bad : { "a=%", "a=%4", "a=%zz", "%g1=2" })
        EXPECT_FALSE(FormEncoding::decode(bad)) << bad;
}
