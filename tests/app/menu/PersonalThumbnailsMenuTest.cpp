/*
 * Checks when the personal thumbnails are drawn again after a change of outfit: not while the
 * wardrobe is open, but once the emoji tab is back. The maker behind ItemEmoji::personal does part
 * of its work on a background thread, so settle alternates that work with frames and the loop
 * until nothing is left. Comparing composed() before and after a settle tells whether anything was
 * drawn.
 */
#include "MenuScreenFixture.h"
#include "SampleContent.h"

#include "app/EmojiFrame.h"
#include "app/menu/ItemEmoji.h"
#include "app/menu/PersonalThumbnails.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "platform/gfx/Image.h"
#include "platform/ui/TreeSearch.h"

#include <gtest/gtest.h>

namespace {

// The personal thumbnails in the menu on the sample content, frames run by hand.
struct PersonalThumbnailsMenuTest : MenuScreenFixture {
    void SetUp() override
    {
        load_sample_content();
        SampleContent::stand_user_in_outfit();
        build_screen();
        ASSERT_NE(ItemEmoji::personal, nullptr) << "on by default";
        frames(2);
        tap("emoji_list/15");
    }
    // Frames, with what the background thread posted between them, until nothing is left to make.
    void settle()
    {
        auto& maker = *ItemEmoji::personal;
        // The 2000 rounds are a cap, so a maker that never comes to rest fails the assertion below
        // instead of hanging the test.
        for (int round = 0; round < 2000 && maker.busy(); ++round) {
            maker.finish_background_work();
            stage.advance_frame(1.0 / 60);
            loop.run_pending();
        }
        ASSERT_FALSE(maker.busy());
    }
    static Emoji const& emoji(std::string const& id) { return Assets::emoji_list.find(id)->second; }
};

}

TEST_F(PersonalThumbnailsMenuTest, OutfitsChangedOutOfViewAreDrawnWhenTheEmojiTabComesBack)
{
    settle();
    std::size_t composed = ItemEmoji::personal->composed();
    tap("tab_bot/equip");
    GameState::me->skin = 4;
    frame->update_equip("p1");
    settle();
    EXPECT_EQ(ItemEmoji::personal->composed(), composed) << "nothing drawn for a try-on in the wardrobe";

    tap("tab_bot/emoji");
    settle();
    EXPECT_GT(ItemEmoji::personal->composed(), composed);
    auto& cell = dynamic_cast<vx::Image&>(*vx::TreeSearch::find(stage, "emoji_list/15/thumbnail"));
    EXPECT_EQ(cell.texture(), ItemEmoji::personal->picture(emoji("15"))) << "the cell shows the new look";
}
