/*
 * Checks the text matching behind the emoji search and the lists of recent and favourite emoji
 * kept in a store. The matching is tried on two emoji built from JSON, with a table of query,
 * language and expected result. The lists are tried against a real store file in the temporary
 * directory. Opening that file again and clearing the static state in memory stands for a restart,
 * so what is read afterwards must come from the file.
 */
#include "app/menu/EmojiSearch.h"
#include "app/menu/EmojiPicks.h"
#include "app/util/GameConfig/Emoji.h"
#include "app/util/Services.h"
#include "platform/store/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <unistd.h>

namespace {

// The languages are filled unevenly on purpose: simplified Chinese has no caption, and Thai has
// nothing but tags, so matching must cope with absent fields.
Emoji morning()
{
    return Emoji(nlohmann::json { { "id", "12" }, { "name_en_US", "Good Morning" },
        { "caption_en_US", "Rise and shine, {0}!" }, { "tags_en_US", "morning, hello, wake up, sun" },
        { "name_jp_JP", "おはよう" }, { "caption_jp_JP", "おはようございます！" },
        { "tags_jp_JP", "朝, おはよう, 目覚め, 太陽" }, { "name_zh_TW", "早安" }, { "caption_zh_TW", "早安！" },
        { "tags_zh_TW", "早上, 早安, 起床, 太陽" }, { "name_zh_CN", "早上好" },
        { "tags_zh_CN", "早上, 你好, 起床, 太阳" }, { "tags_th_TH", "เช้า, สวัสดี, ตื่นนอน" } });
}

}

TEST(EmojiSearch, FindsByCaptionNameAndTagsOfTheLanguageShown)
{
    Emoji const emoji = morning();
    Emoji const bare(nlohmann::json { { "id", "13" }, { "caption_en_US", "Sleepy" } });
    // query, language, found
    for (auto const& [query, language, found] : std::vector<std::tuple<char const*, char const*, bool>> {
             { "目覚め", "jp", true }, // a Japanese tag
             { "太陽", "jp", true },
             { "おはようございます", "jp", true }, // the caption
             { "WAKE UP", "en", true }, // case folded
             { "  Morning ", "en", true }, // blanks around ignored; the name
             { "shine", "en", true }, // part of the caption
             { "wa", "en", true }, // part of a tag
             { "up, sun", "en", false }, // never across two tags
             { "目覚め", "en", false }, // only the language shown
             { "morning", "jp", false },
             { "起床", "tw", true }, // traditional Chinese has its own fields
             { "早安", "cn", false },
             { "太阳", "cn", true },
             { "ตื่นนอน", "th", true },
             { "hello", "xx", true }, // an unknown language reads English
             { "", "jp", true }, // no query: every emoji
             { "   ", "en", true },
         }) {
        // Tags are compared one by one: "up, sun" occurs in the raw tag string "wake up, sun" and
        // still must not match. 早安 is in the traditional Chinese fields but not in the simplified
        // ones, so it fails for "cn".
        EXPECT_EQ(EmojiSearch::matches(emoji, query, language), found) << query << " in " << language;
    }
    EXPECT_FALSE(EmojiSearch::matches(bare, "morning", "en")) << "no tags: no match, no error";
    EXPECT_TRUE(EmojiSearch::matches(bare, "sleep", "en"));

    std::vector<Emoji const*> both { &bare, &emoji };
    // Both have an "e" in the English caption, "Sleepy" and "Rise and shine". The result holds the
    // same pointers as the input, so the comparison is by address and order.
    EXPECT_EQ(EmojiSearch::filter(both, "e", "en"), both) << "the order stays";
    EXPECT_EQ(EmojiSearch::filter(both, "sun", "en"), (std::vector<Emoji const*> { &emoji }));
}

struct EmojiPicksTest : ::testing::Test {
    void SetUp() override
    {
        EmojiPicks::reset();
        open();
    }
    // Services was given a reference to the store, so it is reset before the store is destroyed.
    // The file is removed last, once the store using it is gone.
    void TearDown() override
    {
        EmojiPicks::reset();
        Services::reset();
        store.reset();
        std::filesystem::remove(path);
    }
    // A new start of the app: the store opened again, nothing kept in memory.
    void open()
    {
        // The old store is destroyed before the same file is opened again. Services then needs the
        // new object, and the reset drops the lists in memory so that the next read goes to the
        // store.
        store.reset();
        store = std::make_unique<vx::KeyValueStore>(path.string());
        Services::set_store(*store);
        EmojiPicks::reset();
    }

    // The process id keeps test processes running at the same time from sharing one file.
    std::filesystem::path path
        = std::filesystem::temp_directory_path() / ("emoji-picks-" + std::to_string(::getpid()) + ".sqlite");
    std::unique_ptr<vx::KeyValueStore> store;
};

TEST_F(EmojiPicksTest, RecentKeepsTheLastTwelveAppliedMostRecentFirstAcrossARestart)
{
    EXPECT_TRUE(EmojiPicks::recent().empty());
    // Fourteen ids go in, two more than are kept. Applying 15 again moves it to the front, leaving
    // 15, 24 down to 16, 14 and 13: twelve in all.
    for (int id = 11; id <= 24; ++id)
        EmojiPicks::applied(std::to_string(id));
    EmojiPicks::applied("15");
    open();
    auto const& recent = EmojiPicks::recent();
    ASSERT_EQ(recent.size(), EmojiPicks::RECENT_COUNT);
    EXPECT_EQ(recent.front(), "15") << "applied again: first, and only once";
    EXPECT_EQ(recent[1], "24");
    EXPECT_EQ(recent.back(), "13") << "11 and 12 fell off the end";
    EXPECT_EQ(std::count(recent.begin(), recent.end(), "15"), 1);
}

TEST_F(EmojiPicksTest, AHeartTogglesAndSurvivesARestart)
{
    // The return value is the new state: true when the heart is now set, false when it was taken
    // away. Taking away 43 leaves the others in the order they were marked.
    EXPECT_TRUE(EmojiPicks::toggle_favourite("43"));
    EXPECT_TRUE(EmojiPicks::toggle_favourite("12"));
    EXPECT_FALSE(EmojiPicks::toggle_favourite("43"));
    EXPECT_TRUE(EmojiPicks::toggle_favourite("51"));
    open();
    EXPECT_EQ(EmojiPicks::favourites(), (std::vector<std::string> { "12", "51" }));
    EXPECT_TRUE(EmojiPicks::is_favourite("51"));
    EXPECT_FALSE(EmojiPicks::is_favourite("43"));
}

TEST_F(EmojiPicksTest, WhatTheStoreHoldsThatIsNoListOfIdsReadsAsNone)
{
    // The first three values are no JSON, an object and a list of numbers, and all read as empty.
    // The fourth mixes good and bad: the number 3 and the second "12" are dropped, leaving 12 and
    // 13.
    for (auto const* stored : { "not json", "{\"a\": 1}", "[1, 2]", "[\"12\", 3, \"12\", \"13\"]" }) {
        store->set("data", "emoji_favourites", stored);
        store->set("data", "emoji_recent", stored);
        // Without this reset the lists read in the previous round could still be in memory and
        // hide the value just stored.
        EmojiPicks::reset();
        bool const partly_good = std::string(stored).starts_with("[\"");
        auto const expected = partly_good ? std::vector<std::string> { "12", "13" } : std::vector<std::string> {};
        EXPECT_EQ(EmojiPicks::favourites(), expected) << stored;
        EXPECT_EQ(EmojiPicks::recent().size(), partly_good ? 2U : 0U) << stored;
    }
}
