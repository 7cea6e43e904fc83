/*
 * Checks which pictures the layer cache keeps, drops and makes again under a byte budget. The
 * tests request pictures by layer name and emoji id and pass a maker that counts its calls, so a
 * hit shows as an unchanged count. Whether a picture is still held outside the cache decides if it
 * may be dropped.
 */
#include "app/EmojiLayerCache.h"

#include "FrameFixture.h"

#include "platform/gfx/Container.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Texture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Pictures of 4 × 4 pixels: 64 bytes each.
constexpr std::size_t PICTURE_BYTES = 64;

class EmojiLayerCacheTest : public ::testing::Test {
protected:
    // Gives a maker whose call raises the counter, so only requests that miss the cache are
    // counted.
    EmojiLayerCache::Maker counted()
    {
        return [this] {
            ++made;
            vx::Bitmap bitmap(4, 4);
            bitmap.fill(0xFFFFFFFF);
            return vx::Texture::from_bitmap(std::move(bitmap));
        };
    }

    vx::GraphicsContext& context { frame_test_context() };
    // Room for three pictures, 192 bytes; a fourth goes over it.
    EmojiLayerCache cache { 3 * PICTURE_BYTES };
    int made { 0 };
};

TEST_F(EmojiLayerCacheTest, MakesAPictureOnceAndDropsTheLeastRecentlyUsedBeyondTheBudget)
{
    auto first = cache.get("bg", "11", counted());
    EXPECT_EQ(cache.get("bg", "11", counted()), first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(cache.bytes(), PICTURE_BYTES);

    cache.get("mg", "11", counted());
    cache.get("bg", "12", counted());
    cache.get("bg", "11", counted()); // used again: now the most recent
    // Makes 256 bytes against 192. Because "bg" of 11 was just used again, "mg" of 11 is now the
    // oldest and goes.
    cache.get("bg", "13", counted());
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_LE(cache.bytes(), cache.budget());
    EXPECT_FALSE(cache.contains("mg", "11")) << "the least recently used goes first";
    EXPECT_TRUE(cache.contains("bg", "11"));
    EXPECT_TRUE(cache.contains("bg", "12"));
    EXPECT_TRUE(cache.contains("bg", "13"));
    EXPECT_EQ(made, 4);

    // A dropped picture is made again when it is needed again.
    cache.get("mg", "11", counted());
    EXPECT_EQ(made, 5);
    EXPECT_FALSE(cache.contains("bg", "12"));
}

TEST_F(EmojiLayerCacheTest, NeverDropsAShownPictureNorTheOneJustMade)
{
    vx::Container holder;
    holder.add_child(cache.get("bg", "11", counted()));
    holder.add_child(cache.get("mg", "11", counted()));
    holder.add_child(cache.get("fg", "11", counted()));
    // Held by this variable, as the other three are by the holder, so none of the four can be
    // dropped.
    auto newest = cache.get("fg2", "11", counted());
    EXPECT_TRUE(cache.contains("bg", "11"));
    EXPECT_TRUE(cache.contains("fg2", "11"));
    EXPECT_EQ(cache.size(), 4u) << "over budget only while everything is in use";

    // Once the holder lets go, the next new picture brings the cache within its budget.
    holder.remove_children();
    // Five pictures take 320 bytes, so the two oldest must go to get back to 192.
    cache.get("bg", "12", counted());
    EXPECT_LE(cache.bytes(), cache.budget());
    EXPECT_TRUE(cache.contains("bg", "12"));
    EXPECT_FALSE(cache.contains("bg", "11"));
}

TEST_F(EmojiLayerCacheTest, AFailedMakeLeavesTheCacheAsItWas)
{
    cache.get("bg", "11", counted());
    // The maker throws before there is a picture, so neither an entry nor its bytes may remain.
    EXPECT_THROW(
        cache.get("bg", "12", []() -> std::shared_ptr<vx::Texture> { throw std::invalid_argument("no child"); }),
        std::invalid_argument);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.bytes(), PICTURE_BYTES);
    EXPECT_FALSE(cache.contains("bg", "12"));
}

}
