/*
 * Pins how loosely typed JSON values become integers, texts and truth values: what cannot be
 * converted gives zero, an empty text or false instead of an exception. Parsing reports bad text
 * through an empty optional.
 */
#include "platform/core/Json.h"

#include <gtest/gtest.h>

using nlohmann::json;
using vx::Json;

TEST(Json, IntegerFromNumbersAndDecimalTexts)
{
    // A text must be a number from end to end: "2.5" is cut to 2, but "12abc" gives 0, not 12. A
    // number too large for 64 bits, such as 1e300, gives 0 as well, and true does not count as 1.
    struct Case {
        json value;
        std::int64_t expected;
    } cases[] = {
        { 42, 42 },
        { -7, -7 },
        { 3.9, 3 },
        { -3.9, -3 },
        { "10057", 10057 },
        { "-12", -12 },
        { "2.5", 2 },
        { "", 0 },
        { "abc", 0 },
        { "12abc", 0 },
        { nullptr, 0 },
        { true, 0 },
        { json::array({ 1 }), 0 },
        { 1e300, 0 },
    };
    for (auto const& c : cases)
        EXPECT_EQ(Json::integer(c.value), c.expected) << c.value.dump();
}

TEST(Json, MissingKeysGiveZeroOrEmpty)
{
    json record = { { "id", "5" }, { "name", "hat" }, { "price", 300 } };
    EXPECT_EQ(Json::integer(record, "id"), 5);
    EXPECT_EQ(Json::integer(record, "absent"), 0);
    EXPECT_EQ(Json::text(record, "name"), "hat");
    EXPECT_EQ(Json::text(record, "price"), "300");
    EXPECT_EQ(Json::text(record, "absent"), "");
    // An array has no keys, so the lookup gives the empty text and not a type error.
    EXPECT_EQ(Json::text(json::array(), "name"), "");
    EXPECT_EQ(Json::find(record, "absent"), nullptr);
}

TEST(Json, StatusTruth)
{
    // Texts are judged by whether they are empty, so "0" is true while the number 0 is false.
    struct Case {
        json value;
        bool expected;
    } cases[] = {
        { true, true },
        { false, false },
        { 1, true },
        { 0, false },
        { 0.0, false },
        { -2, true },
        { "ok", true },
        { "", false },
        { "0", true },
        { nullptr, false },
        { json::object(), false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(Json::truth(c.value), c.expected) << c.value.dump();
    EXPECT_FALSE(Json::truth(json::object(), "status"));
}

TEST(Json, ParseRefusesBadText)
{
    EXPECT_FALSE(Json::parse("{\"a\":").has_value());
    EXPECT_EQ(Json::parse("[1,2]")->size(), 2u);
}
