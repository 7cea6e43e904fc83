/*
 * Pins the AMF3 codec to exact bytes, since a round trip alone would also pass if encoder and
 * decoder shared a mistake. Known answers run in both directions, while references to objects and
 * traits are hand-written bytes that are just decoded. Malformed input is judged by the text of
 * the Amf3Error, and small builders supply deeply nested values with their matching bytes.
 */
#include "platform/codec/Amf3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vx::Amf3;
using vx::Amf3Error;
using vx::Amf3Value;
using Bytes = std::vector<std::uint8_t>;

namespace {

Amf3Value object(std::vector<std::pair<std::string, Amf3Value>> members)
{
    return Amf3Value::Object { std::move(members) };
}

Amf3Value dense(std::vector<Amf3Value> elements)
{
    return Amf3Value::Array { {}, std::move(elements) };
}

// Each level is marker 09, header 03 and the empty name 01 that ends the associative part. The
// header is the element count shifted left with the inline bit set: 1 << 1 | 1 = 3. Depth 2 gives
// 09 03 01 09 03 01 01, the last byte being null.
Bytes nested_arrays(int depth)
{
    Bytes bytes;
    for (int i = 0; i < depth; ++i)
        bytes.insert(bytes.end(), { 0x09, 0x03, 0x01 });
    bytes.push_back(0x01);
    return bytes;
}

// Must build the shape that nested_arrays() spells out for the same depth, because the depth test
// compares the two.
Amf3Value nested_value(int depth)
{
    Amf3Value value = nullptr;
    for (int i = 0; i < depth; ++i)
        value = dense({ value });
    return value;
}

struct KnownAnswer {
    char const* name;
    Amf3Value value;
    Bytes bytes;
};

}

TEST(Amf3Test, EncodesEachMarkerAsThePublishedFormatSays)
{
    // Integers travel in 7-bit groups whose high bit means more follows, but a fourth byte carries
    // 8 full bits: 128 is 81 00, and 0x200000 is 80 C0 80 00, since 0x40 << 15 is 2^21. Negatives
    // are 29-bit two's complement, so -1 is four FF bytes. Outside -2^28 to 2^28 - 1 a number
    // becomes a big-endian double.
    KnownAnswer const cases[] = {
        { "undefined", Amf3Value(), { 0x00 } },
        { "null", nullptr, { 0x01 } },
        { "false", false, { 0x02 } },
        { "true", true, { 0x03 } },
        { "integer 0", 0, { 0x04, 0x00 } },
        { "integer 1-byte max", 127, { 0x04, 0x7F } },
        { "integer 2-byte min", 128, { 0x04, 0x81, 0x00 } },
        { "integer 2-byte max", 0x3FFF, { 0x04, 0xFF, 0x7F } },
        { "integer 3-byte min", 0x4000, { 0x04, 0x81, 0x80, 0x00 } },
        { "integer 3-byte max", 0x1FFFFF, { 0x04, 0xFF, 0xFF, 0x7F } },
        { "integer 4-byte min", 0x200000, { 0x04, 0x80, 0xC0, 0x80, 0x00 } },
        { "integer max", Amf3Value::INTEGER_MAX, { 0x04, 0xBF, 0xFF, 0xFF, 0xFF } },
        { "integer -1", -1, { 0x04, 0xFF, 0xFF, 0xFF, 0xFF } },
        { "integer min", Amf3Value::INTEGER_MIN, { 0x04, 0xC0, 0x80, 0x80, 0x00 } },
        { "whole number above the range", std::int64_t(1) << 28, { 0x05, 0x41, 0xB0, 0, 0, 0, 0, 0, 0 } },
        { "whole number below the range", -(std::int64_t(1) << 28) - 1, { 0x05, 0xC1, 0xB0, 0, 0, 0x01, 0, 0, 0 } },
        { "double", 1.5, { 0x05, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0 } },
        { "empty string", "", { 0x06, 0x01 } },
        { "string", "hello", { 0x06, 0x0B, 'h', 'e', 'l', 'l', 'o' } },
        { "repeated string is a reference, empty string never", dense({ "ab", "ab", "", "" }),
            { 0x09, 0x09, 0x01, 0x06, 0x05, 'a', 'b', 0x06, 0x00, 0x06, 0x01, 0x06, 0x01 } },
        { "associative and dense parts", Amf3Value::Array { { { "k", 1 } }, { true } },
            { 0x09, 0x03, 0x03, 'k', 0x04, 0x01, 0x01, 0x03 } },
        { "empty object", object({}), { 0x0A, 0x0B, 0x01, 0x01 } },
        { "object members share the string table with values", object({ { "a", 1 }, { "b", "a" } }),
            { 0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01, 0x03, 'b', 0x06, 0x00, 0x01 } },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(Amf3::encode(c.value), c.bytes) << c.name;
        // Decodes the expected bytes, not the encoder's output, so each direction is checked
        // independently.
        EXPECT_EQ(Amf3::decode(c.bytes), c.value) << c.name;
    }
}

TEST(Amf3Test, DecodesReferencesToObjectsAndTraitsReadBefore)
{
    // An object header with low bit 0 is an object reference: 02 is index 1. Low bits 01 mean a
    // traits reference, so 01 is traits 0 and the class and sealed names are not repeated. Header
    // 13 declares one sealed member and no dynamic ones, hence the second object there is only its
    // value, 04 06, without a closing empty name.
    struct Case {
        char const* name;
        Bytes bytes;
        Amf3Value expected;
    } const cases[] = {
        // The outer array is entry 0 of the object table, the inner object entry 1.
        { "object reference", { 0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01, 0x01, 0x0A, 0x02 },
            dense({ object({ { "a", 1 } }), object({ { "a", 1 } }) }) },
        { "dynamic traits reference",
            { 0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01, 0x01, 0x0A, 0x01, 0x03, 'b', 0x04, 0x02,
                0x01 },
            dense({ object({ { "a", 1 } }), object({ { "b", 2 } }) }) },
        { "sealed traits reference",
            { 0x09, 0x05, 0x01, 0x0A, 0x13, 0x01, 0x03, 'x', 0x04, 0x05, 0x0A, 0x01, 0x04, 0x06 },
            dense({ object({ { "x", 5 } }), object({ { "x", 6 } }) }) },
        { "array reference", { 0x09, 0x05, 0x01, 0x09, 0x03, 0x01, 0x03, 0x09, 0x02 },
            dense({ dense({ true }), dense({ true }) }) },
    };
    for (auto const& c : cases)
        EXPECT_EQ(Amf3::decode(c.bytes), c.expected) << c.name;
}

TEST(Amf3Test, RefusesBadInputNamingTheOffset)
{
    // An integer is consumed byte by byte, so 04 81 fails at byte 2, whereas a double's eight
    // bytes are needed together and fail at their start, byte 1. In the self-reference case, index
    // 0 is the outer array, whose elements are still being read.
    struct Case {
        char const* name;
        Bytes bytes;
        char const* message;
    } const cases[] = {
        { "empty", {}, "truncated input at byte 0" },
        { "integer cut short", { 0x04, 0x81 }, "truncated input at byte 2" },
        { "double cut short", { 0x05, 0x3F, 0xF8 }, "truncated input at byte 1" },
        { "string cut short", { 0x06, 0x07, 'a' }, "truncated input at byte 2" },
        { "dense element missing", { 0x09, 0x03, 0x01 }, "truncated input at byte 3" },
        { "member value missing", { 0x0A, 0x0B, 0x01, 0x03, 'a' }, "truncated input at byte 5" },
        { "object end missing", { 0x0A, 0x0B, 0x01 }, "truncated input at byte 3" },
        { "xml document marker", { 0x07, 0x01 }, "unsupported marker 0x07 at byte 0" },
        { "date marker", { 0x08, 0x01 }, "unsupported marker 0x08" },
        { "byte array marker", { 0x0C, 0x01 }, "unsupported marker 0x0c" },
        { "unknown marker", { 0xFF }, "unsupported marker 0xff" },
        { "string reference out of range", { 0x06, 0x00 }, "string reference 0 out of range at byte 1" },
        { "object reference out of range", { 0x09, 0x03, 0x01, 0x0A, 0x02 },
            "object reference 1 out of range at byte 4" },
        { "array refers to itself", { 0x09, 0x03, 0x01, 0x09, 0x00 }, "points into itself" },
        { "traits reference out of range", { 0x0A, 0x01 }, "traits reference 0 out of range" },
        { "typed object", { 0x0A, 0x0B, 0x03, 'A', 0x01 }, "class \"A\" is not supported" },
        { "externalizable object", { 0x0A, 0x07, 0x03, 'A' }, "externalizable" },
        { "empty sealed member name", { 0x0A, 0x13, 0x01, 0x01, 0x04, 0x01 }, "empty sealed member name at byte 3" },
        { "trailing bytes", { 0x01, 0x01 }, "trailing bytes after the value at byte 1" },
    };
    for (auto const& c : cases) {
        try {
            Amf3::decode(c.bytes);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (Amf3Error const& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(Amf3Test, NestingIsLimitedToMaxDepthBothWays)
{
    // The limit is inclusive: MAX_DEPTH arrays pass and one more is refused.
    EXPECT_EQ(Amf3::decode(nested_arrays(Amf3::MAX_DEPTH)), nested_value(Amf3::MAX_DEPTH));
    EXPECT_THROW(Amf3::decode(nested_arrays(Amf3::MAX_DEPTH + 1)), Amf3Error);
    EXPECT_EQ(Amf3::encode(nested_value(Amf3::MAX_DEPTH)), nested_arrays(Amf3::MAX_DEPTH));
    EXPECT_THROW(Amf3::encode(nested_value(Amf3::MAX_DEPTH + 1)), Amf3Error);
}

TEST(Amf3Test, RefusesReferencesThatWouldMultiplyTheInput)
{
    // Entry k of the outer array holds two references to entry k - 1: 2^k values each.
    Bytes bytes { 0x09, 0x81, 0x01, 0x01, 0x09, 0x03, 0x01, 0x01 };
    // The outer header 81 01 is 129, meaning 64 elements. That array takes table index 0, so entry
    // k - 1 has index k and is referenced as k << 1. With k at most 63 this stays within 126 and
    // fits one byte.
    for (int k = 1; k < 64; ++k)
        bytes.insert(bytes.end(),
            { 0x09, 0x05, 0x01, 0x09, static_cast<std::uint8_t>(k << 1), 0x09, static_cast<std::uint8_t>(k << 1) });
    try {
        Amf3::decode(bytes);
        ADD_FAILURE() << "accepted";
    } catch (Amf3Error const& e) {
        EXPECT_NE(std::string(e.what()).find("larger than"), std::string::npos) << e.what();
    }
}

// An empty name is what closes the member list, so a member written with one would cut the object,
// or an array's associative part, short.
TEST(Amf3Test, EncoderRefusesAnEmptyMemberNameThatWouldEndTheObject)
{
    EXPECT_THROW(Amf3::encode(object({ { "", 1 } })), Amf3Error);
    EXPECT_THROW(Amf3::encode(Amf3Value::Array { { { "", 1 } }, {} }), Amf3Error);
}

TEST(Amf3Test, RoundTripsSignedCallVariables)
{
    // The large numbers have exact doubles, 9007199254740991 being 2^53 - 1. Strings repeated in
    // the nested object exercise the string table, and the explicit length 3 keeps the zero byte
    // inside the last one.
    auto variables = object({
        { "equip_id", 10057 },
        { "unequip", dense({ 3, 4, 5 }) },
        { "empty_list", dense({}) },
        { "isPlayer", 1 },
        { "player_id", "12345" },
        { "session_id", "5f0c\xE6\x97\xA5z" },
        { "big", std::int64_t(9007199254740991) },
        { "negative", std::int64_t(-300000000) },
        { "nested", object({ { "player_id", "12345" }, { "nan_free", -0.25 } }) },
        { "bytes", std::string("a\0b", 3) },
    });
    auto bytes = Amf3::encode(variables);
    EXPECT_EQ(Amf3::decode(bytes), variables);
    EXPECT_TRUE(Amf3::decode(Amf3::encode(std::int64_t(9007199254740991))).is<double>());
}

TEST(Amf3Test, SpecialDoublesSurvive)
{
    for (double v : { std::numeric_limits<double>::infinity(), -0.0, std::numeric_limits<double>::denorm_min() }) {
        auto back = Amf3::decode(Amf3::encode(v)).as<double>();
        EXPECT_EQ(back, v);
        // -0.0 == 0.0 holds, so only the sign bit shows that the sign survived.
        EXPECT_EQ(std::signbit(back), std::signbit(v));
    }
    // NaN is unequal to itself and could not pass the loop's EXPECT_EQ.
    EXPECT_TRUE(std::isnan(Amf3::decode(Amf3::encode(std::nan(""))).as<double>()));
}
