/*
 * Checks Base64 against published vectors, over all byte values, and against near-miss spellings
 * that a lenient decoder would accept.
 */
#include "platform/codec/Base64.h"

#include <gtest/gtest.h>

using vx::Base64;

TEST(Base64Test, MatchesTheRfc4648Vectors)
{
    std::pair<char const*, char const*> const vectors[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" },
        { "fooba", "Zm9vYmE=" },
        { "foobar", "Zm9vYmFy" },
    };
    for (auto [plain, encoded] : vectors) {
        EXPECT_EQ(Base64::encode(std::string_view(plain)), encoded);
        auto decoded = Base64::decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
}

TEST(Base64Test, EveryByteValueRoundTripsWithoutLineBreaks)
{
    std::vector<std::uint8_t> bytes;
    // 256 leaves remainder 1 when divided by 3, so successive rounds start at a different place in
    // the three-byte groups. The 1024 bytes become 1368 characters, long enough to reveal line
    // wrapping.
    for (int round = 0; round < 4; ++round)
        for (int i = 0; i < 256; ++i)
            bytes.push_back(static_cast<std::uint8_t>(i));
    auto text = Base64::encode(bytes);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(Base64::decode(text), bytes);
}

TEST(Base64Test, RefusesAnythingButTheCanonicalForm)
{
    // For "Zh==", 'h' is 33, binary 100001, and its low four bits belong to no byte. They must be
    // zero, as in "Zg==", so that each byte sequence has just one accepted text.
    char const* const refused[] = {
        "Zg", // no padding
        "Zg=", // short padding
        "Zg===", // bad length
        "Z===", // one digit cannot make a byte
        "====",
        "Zm=v", // padding inside
        "Zg==Zg==", // padding before the end
        "Zh==", // bits under the padding
        "Zm9=",
        "Zm9v\n", // line break
        "Zm9v YmFy",
        "Zm-_", // URL alphabet
        "Zm9\x80",
    };
    for (auto text : refused)
        EXPECT_FALSE(Base64::decode(text)) << text;
}
