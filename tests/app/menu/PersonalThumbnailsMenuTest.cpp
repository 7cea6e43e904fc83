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
        for (int round = 0; round < 2000 && maker.busy(); ++round) {
            maker.finish_background_work();
            stage.advance_frame(1.0 / 60);
            loop.run_pending();
        }
        ASSERT_FALSE(maker.busy());
    }
    static Emoji const& emoji(std::string const& id) { return Assets::emoji_list.find(id)->second; }
    std::shared_ptr<vx::Texture> preview() const
    {
        return EmojiFrame::buy_preview && EmojiFrame::buy_preview->visible() ? EmojiFrame::buy_preview->texture()
                                                                             : nullptr;
    }
};

}

TEST_F(PersonalThumbnailsMenuTest, TheBuyPreviewShowsThePacksThumbnailUntilThePersonalOneIsReady)
{
    tap("emoji_list/13");
    ASSERT_EQ(GameState::curr_emoji, "13");
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview(), ItemEmoji::cache_texture.at("13")) << "the pack's first";

    settle();
    auto personal = ItemEmoji::personal->picture(emoji("13"));
    ASSERT_NE(personal, nullptr);
    EXPECT_EQ(preview(), personal) << "then the user's own";

    // A re-dress during the trial: the look before shows until the new one is ready.
    GameState::me->skin = 3;
    frame->update_equip("p1");
    EXPECT_EQ(preview(), personal);
    settle();
    auto redressed = ItemEmoji::personal->picture(emoji("13"));
    EXPECT_NE(redressed, personal);
    EXPECT_EQ(preview(), redressed);

    tap("group_buy/cancel");
    EXPECT_EQ(preview(), nullptr) << "the frame shows the applied emoji again";
    tap("emoji_list/13");
    EXPECT_EQ(preview(), redressed) << "ready at once the next time";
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
