/*
 * Drives the menu's emoji grid by taps and typed text and checks what the search box, the recent
 * and favourite filters and the heart on a cell leave in it. A small catalogue is built first,
 * then a player and the menu, and a tap on emoji 11 gives the tests a current emoji to start from.
 * After that each step changes one input and reads back the grid's ids or the static state of the
 * menu and the game. Tab, query and filter add up, so an expected list depends on the steps before
 * it in the same test.
 */
#include "MenuFixture.h"

#include "app/menu/EmojiPicks.h"
#include "app/util/Locale.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// One-, two- and three-person templates with words to be found by, and one without any.
json catalogue()
{
    // The tab an emoji belongs to is its avatar_count plus one: "41" has 1 and is looked for under
    // tab_emoji/2. Only "12" gets Japanese tags, the others an empty string. The id is wrapped in
    // a std::string there because comparing two char pointers would compare addresses.
    json stream = json::array();
    for (auto const& [id, friends, price, words] :
        std::vector<std::tuple<char const*, int, int, char const*>> { { "11", 0, 0, "hello, wave, hi" },
            { "12", 0, 0, "morning, sun, wake up" }, { "13", 0, 100, "sleep, night, moon" }, { "14", 0, 0, "" },
            { "41", 1, 0, "hug, friend, love" }, { "42", 1, 200, "morning, coffee, cafe" },
            { "51", 2, 0, "party, friends, cheers" }, { "52", 2, 300, "night, stars, camp" } })
        stream.push_back({ { "id", id }, { "avatar_count", friends }, { "emoji_zeny", price },
            { "caption_en_US", std::string("Caption ") + id }, { "tags_en_US", words },
            { "tags_jp_JP", std::string(id) == "12" ? "朝, おはよう, 目覚め" : "" } });
    return stream;
}

struct EmojiFiltersTest : ::testing::Test, MenuFixture {
    void SetUp() override
    {
        // The catalogue comes before the menu, whose grid is tapped a few lines down. The player
        // owns no emoji, so the priced "13" can be tried but is not already his.
        Assets::build_emoji_list(catalogue());
        own_player(500, "player", {});
        make_menu();
        // Emoji 11 is free, so the tap applies it. It is therefore the oldest entry in the recent
        // list and the previous emoji during a trial.
        tap("emoji_list/11");
        run(0.5);
    }
    void search(std::string const& text)
    {
        find<vx::TextInput>("emoji_search").set_text(text);
        frames(1);
    }
    bool says_empty() { return find("emoji_empty").visible(); }
};

}

TEST_F(EmojiFiltersTest, TheSearchNarrowsEveryPeopleCountAndSaysWhenNothingIsLeft)
{
    // Upper case on purpose: it has to match the tag "morning". Emoji 42 carries that tag too but
    // belongs to the second tab.
    search("MORNING");
    EXPECT_EQ(grid_ids(), (std::vector<std::string> { "12" }));
    EXPECT_FALSE(says_empty());
    tap("tab_emoji/2");
    EXPECT_EQ(grid_ids(), (std::vector<std::string> { "42" })) << "the search holds on the other tabs";
    tap("tab_emoji/3");
    EXPECT_TRUE(grid_ids().empty());
    EXPECT_TRUE(says_empty());
    EXPECT_EQ(find<vx::Label>("emoji_empty").text(), "No emoji found");
    // The third tab is still open, so "night" finds 52 and not 13, which has the same tag on the
    // first tab.
    search("night");
    EXPECT_EQ(grid_ids(), (std::vector<std::string> { "52" }));
    EXPECT_FALSE(says_empty());
    search("");
    EXPECT_EQ(grid_ids(), (std::vector<std::string> { "51", "52" }));

    tap("tab_emoji/1");
    Locale::change("jp");
    search("目覚め");
    EXPECT_EQ(grid_ids(), (std::vector<std::string> { "12" })) << "a Japanese tag, with Japanese shown";
    // The query stays 目覚め and is not typed again; the change of language alone has to refresh the
    // grid, here without a frame in between.
    Locale::change("en");
    EXPECT_TRUE(grid_ids().empty()) << "a change of language searches the new language's words";
}

TEST_F(EmojiFiltersTest, SearchingDuringATrialKeepsItRunning)
{
    // At a price of 100 and not owned, 13 goes on trial instead of being applied for good.
    tap("emoji_list/13");
    ASSERT_EQ(GameState::curr_emoji, "13");
    run(0.4);
    // The query matches a tag of 13, so its cell stays in the grid and its "current" mark can
    // still be looked up below.
    search("night");
    run(0.4);
    EXPECT_EQ(GameState::curr_emoji, "13");
    EXPECT_EQ(GameState::prev_emoji, "11");
    EXPECT_TRUE(find("emoji_list/13/current").visible());
    EXPECT_EQ(Menu::btn_buy->label(), "100") << "the bar stays up with the same price";
    EXPECT_FALSE(Menu::group_buy->moving());
}

TEST_F(EmojiFiltersTest, RecentShowsTheAppliedOnesOfTheTabMostRecentFirst)
{
    // With 11 from SetUp the order applied is 11, 12, 41, 14. Newest first that is 14, 41, 12, 11,
    // and the first tab leaves out 41.
    tap("emoji_list/12");
    tap("tab_emoji/2");
    tap("emoji_list/41");
    tap("tab_emoji/1");
    tap("emoji_list/14");
    tap("filter_recent");
    EXPECT_TRUE(find<vx::Button>("filter_recent").selected());
    EXPECT_EQ(grid_ids(), (std::vector<std::string> { "14", "12", "11" }));
    EXPECT_EQ(Menu::emoji_list->selected_index(), 0) << "the emoji shown stays marked";
    tap("tab_emoji/2");
    EXPECT_EQ(grid_ids(), (std::vector<std::string> { "41" }));
    tap("tab_emoji/3");
    EXPECT_TRUE(says_empty());
    tap("tab_emoji/1");
    search("sun");
    EXPECT_EQ(grid_ids(), (std::vector<std::string> { "12" })) << "search and filter together";
    // A second tap switches the filter off while the query "sun" stays, so 12 is still alone until
    // the search is cleared.
    tap("filter_recent");
    EXPECT_FALSE(find<vx::Button>("filter_recent").selected());
    EXPECT_EQ(grid_ids(), (std::vector<std::string> { "12" }));
    search("");
    EXPECT_EQ(grid_ids().size(), 4U) << "the filter off: the whole tab again";
}

TEST_F(EmojiFiltersTest, TheHeartMarksAFavouriteWithoutChoosingIt)
{
    // 13 has a price, so a tap that reached the cell itself would start a trial and raise the buy
    // bar.
    tap("emoji_list/13/favourite");
    EXPECT_EQ(GameState::curr_emoji, "11") << "a tap on the heart starts no trial";
    EXPECT_FALSE(Menu::group_buy->moving());
    EXPECT_TRUE(find<vx::Button>("emoji_list/13/favourite").selected());
    EXPECT_FALSE(find<vx::Button>("emoji_list/12/favourite").selected());
    tap("emoji_list/12/favourite");
    tap("tab_emoji/3");
    tap("emoji_list/52/favourite");

    tap("filter_favourite");
    EXPECT_EQ(grid_ids(), (std::vector<std::string> { "52" }));
    tap("filter_recent");
    EXPECT_FALSE(find<vx::Button>("filter_favourite").selected()) << "one filter at a time";
    // The tap on the recent filter had switched this one off, so this tap turns it on again.
    tap("filter_favourite");
    tap("tab_emoji/1");
    EXPECT_EQ(grid_ids(), (std::vector<std::string> { "13", "12" })) << "in the order they were marked";
    // Removing the heart updates the stored favourites at once, but the grid keeps showing both 13
    // and 12.
    tap("emoji_list/13/favourite");
    EXPECT_EQ(EmojiPicks::favourites(), (std::vector<std::string> { "12", "52" }));
    EXPECT_EQ(grid_ids().size(), 2U) << "the grid does not move under the finger";
}
