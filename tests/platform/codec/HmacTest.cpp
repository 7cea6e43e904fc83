/*
 * Pins the HMAC helpers to known digests, written as lowercase hex, and checks that the equality
 * helper gives the right answer. The vector tests each loop over a local table, so a new case is
 * one more row. The tests share no state and can run in any order.
 */
#include "platform/codec/Hmac.h"

#include <gtest/gtest.h>

using vx::Hmac;

TEST(HmacTest, MatchesTheRfc2202Sha1Vectors)
{
    // Builds a 25-byte key of the values 0x01 to 0x19 in rising order.
    std::string key4;
    for (char c = 1; c <= 25; ++c)
        key4 += c;
    // The 20-byte keys are shorter than the 64-byte SHA-1 block and get padded; the 80-byte ones
    // exceed it, so they are hashed first.
    struct Vector {
        std::string key;
        std::string data;
        char const* digest;
    } const vectors[] = {
        { std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00" },
        { "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79" },
        { std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3" },
        { key4, std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da" },
        { std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04" },
        { std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
            "aa4ae5e15272d00e95705637ce8a3b55ed402112" },
        { std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
            "e8e99d0f45237d786d6bbaa7965c7808bbff1a91" },
    };
    // The data is printed on failure to tell which row broke.
    for (auto const& v : vectors)
        EXPECT_EQ(Hmac::sha1_hex(v.key, v.data), v.digest) << v.data;
}

TEST(HmacTest, MatchesTheRfc4231Sha256Vectors)
{
    // The 131-byte key takes the hash-the-key-first path, as it exceeds SHA-256's 64-byte block.
    struct Vector {
        std::string key;
        std::string data;
        char const* digest;
    } const vectors[] = {
        { std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7" },
        { "Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843" },
        { std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54" },
    };
    for (auto const& v : vectors)
        EXPECT_EQ(Hmac::sha256_hex(v.key, v.data), v.digest) << v.data;
}

TEST(HmacTest, EmptyKeyAndMessageAreValid)
{
    // Known value of HMAC-SHA1("", "").
    EXPECT_EQ(Hmac::sha1_hex("", ""), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
}

// Only results are checked here, not timing.
TEST(HmacTest, ConstantTimeCompareIsStillACompare)
{
    EXPECT_TRUE(Hmac::equal_constant_time("", ""));
    EXPECT_TRUE(Hmac::equal_constant_time("abc", "abc"));
    EXPECT_FALSE(Hmac::equal_constant_time("abc", "abd"));
    // A matching prefix must not pass when the lengths differ.
    EXPECT_FALSE(Hmac::equal_constant_time("abc", "abcd"));
    // The explicit length 3 keeps the bytes after the NUL; built from plain literals, both views
    // would end at "a" and compare equal.
    EXPECT_FALSE(Hmac::equal_constant_time(std::string_view("a\0b", 3), std::string_view("a\0c", 3)));
}
