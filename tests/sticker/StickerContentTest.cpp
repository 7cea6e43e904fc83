/*
 * Opens a sticker session on the built content and checks that the shared drawings and pictures
 * are registered while the emojis' thumbnails are not.
 */
#include "sticker/StickerSession.h"

#include "app/util/Assets.h"

#include "platform/vector/PackRegistry.h"

#include <gtest/gtest.h>

namespace {

TEST(StickerContentTest, LeavesTheThumbnailPackOutAndLoadsWhatAStickerDraws)
{
    StickerSession session(std::string(VX_BINARY_DIR) + "/content");
    EXPECT_TRUE(vx::PackRegistry::drawing("emoticon_emoji"));
    EXPECT_TRUE(vx::PackRegistry::picture("watermark::png"));
    // Without this, an empty list would let the loop below pass with nothing checked.
    ASSERT_FALSE(Assets::emoji_list.empty());
    for (auto const& [id, emoji] : Assets::emoji_list) {
        ASSERT_FALSE(emoji.thumbnail.empty()) << id;
        EXPECT_FALSE(vx::PackRegistry::contains(emoji.thumbnail)) << id;
    }
}

}
