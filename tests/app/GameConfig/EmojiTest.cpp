/*
 * Checks how an emoji record is read from JSON and how its caption and tags are put together. The
 * first tests need nothing but a record. The Caption tests also fill the static tables of
 * GameState and choose a language in Locale before they ask for a text, because names and language
 * come from there. AppState is reset after each of them so that players do not carry over.
 */
#include "app/util/GameConfig/Emoji.h"
#include "app/AppState.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Numbers and decimal texts have to read alike: the equip sets 4 and "4" both give 4.
TEST(Emoji, FieldsComeFromTheirKeys)
{
    json config {
        { "id", 11 },
        { "name_en_US", "Hi" },
        { "caption_en_US", "Hello" },
        { "caption_zh_CN", "你好" },
        { "caption_jp_JP", "こんにちは" },
        { "caption_th_TH", "สวัสดี" },
        { "frame_name", "hello" },
        { "thumbnail", "thumb_11" },
        { "avatar_count", "2" },
        { "emoji_zeny", "30" },
        { "zeny", 99 },
        { "player_1", "wave" },
        { "player_1_1", "wave_copy" },
        { "player_3", "sit" },
        { "player_1_fixed_brow", "10090" },
        { "player_1_1_fixed_eye", 10091 },
        { "player_2_fixed_mouth", 10092 },
        { "player_3_face_fixed_marking", "10093" },
        { "player_1_1_equip_set", 4 },
        { "player_2_equip_set", "4" },
        { "player_1_tag_x", 120 },
        { "player_3_tag_y", "-8" },
    };
    Emoji emoji(config);
    EXPECT_EQ(emoji.id, "11");
    EXPECT_EQ(emoji.name_en_US, "Hi");
    EXPECT_EQ(emoji.caption_th_TH, "สวัสดี");
    EXPECT_EQ(emoji.frame_name, "hello");
    // The record says "thumb_11" and the extension is added on reading. The bare record below
    // shows that an absent thumbnail stays empty and does not become ".jpg".
    EXPECT_EQ(emoji.thumbnail, "thumb_11.jpg");
    EXPECT_EQ(emoji.avatar_count, 2);
    // The price comes from "emoji_zeny"; the 99 under "zeny" must not get in.
    EXPECT_EQ(emoji.zeny, 30);
    EXPECT_EQ(emoji.player_1, "wave");
    EXPECT_EQ(emoji.player_1_1, "wave_copy");
    // The record has no "player_2" key, and the neighbouring places must not fill the gap.
    EXPECT_EQ(emoji.player_2, "");
    EXPECT_EQ(emoji.player_3, "sit");
    EXPECT_EQ(emoji.player_1_fixed_brow, 10090);
    // The 10091 was given for player_1_1 and must not spill over to player_1, whose name is a
    // prefix of it.
    EXPECT_EQ(emoji.player_1_fixed_eye, 0);
    EXPECT_EQ(emoji.player_1_1_fixed_eye, 10091);
    EXPECT_EQ(emoji.player_2_fixed_mouth, 10092);
    EXPECT_EQ(emoji.player_3_face_fixed_marking, 10093);
    EXPECT_EQ(emoji.player_1_equip_set, 0);
    EXPECT_EQ(emoji.player_1_1_equip_set, 4);
    EXPECT_EQ(emoji.player_2_equip_set, 4);
    EXPECT_EQ(emoji.player_1_tag_x, 120);
    EXPECT_EQ(emoji.player_3_tag_y, -8);

    // An empty object is a valid record: nothing throws, and the fields fall back to empty texts
    // and zeros.
    Emoji bare(json::object());
    EXPECT_EQ(bare.id, "");
    EXPECT_EQ(bare.thumbnail, "");
    EXPECT_EQ(bare.avatar_count, 0);
    EXPECT_TRUE(bare.sticker_emoji.empty());
}

// Items are cut at commas and trimmed, so "🎂, 🎉,🎁" gives three clean items with or without the
// blank. An empty text and a null both give an empty list.
TEST(Emoji, StickerEmojiAreAListSeparatedByCommas)
{
    using List = std::vector<std::string>;
    struct Case {
        json value;
        List expected;
    };
    for (auto const& [value, expected] : std::vector<Case> { { "👋", { "👋" } }, { "🎂, 🎉,🎁", { "🎂", "🎉", "🎁" } },
             // A family is one emoji of several code points; a stray comma or blank makes no item.
             { " 👨‍👩‍👧 , ,", { "👨‍👩‍👧" } }, { "", {} }, { nullptr, {} } }) {
        SCOPED_TRACE(value.dump());
        EXPECT_EQ(Emoji(json { { "sticker_emoji", value } }).sticker_emoji, expected);
    }
}

// The players and the language are static and outlive a test, hence the setting before and the
// reset after each one.
class Caption : public testing::Test {
protected:
    void SetUp() override { Locale::current_language = "en"; }
    void TearDown() override { AppState::reset(); }

    // Seats a player in two steps: the place leads to an id, and the id leads to the record with
    // the name. An earlier record under the same id is replaced.
    static void place(std::string const& place_key, std::string const& id, std::string const& name)
    {
        GameState::config_list[id]
            = std::make_shared<PlayerConfig>(json { { "player_data", { { "player_id", id }, { "name", name } } } });
        GameState::config_players[place_key] = id;
    }

    // Puts the user in the first place under the id "u1", with the list and GameState sharing one
    // record object.
    static void sign_in(std::string const& name)
    {
        place("p1", "u1", name);
        GameState::player_id = "u1";
        GameState::me = GameState::config_list["u1"];
    }

    // Fills in only the English text, which matches the language SetUp() chose.
    static std::string caption(std::string const& text)
    {
        return Emoji(json { { "caption_en_US", text } }).get_caption();
    }
};

// A language with no caption of its own, such as "de" or an empty one, gives an empty text and no
// English fallback.
TEST_F(Caption, FollowsTheLanguage)
{
    Emoji emoji(json { { "caption_en_US", "en" }, { "caption_zh_CN", "cn" }, { "caption_zh_TW", "tw" },
        { "caption_jp_JP", "jp" }, { "caption_th_TH", "th" } });
    for (auto const& [language, expected] : std::vector<std::pair<char const*, char const*>> { { "en", "en" },
             { "cn", "cn" }, { "tw", "tw" }, { "jp", "jp" }, { "th", "th" }, { "de", "" }, { "", "" } }) {
        SCOPED_TRACE(language);
        // One emoji serves the whole loop, so the language has to be read at the call and not when
        // the record is built.
        Locale::current_language = language;
        EXPECT_EQ(emoji.get_caption(), expected);
    }
    // A record of the older streams, with no traditional Chinese, has no caption in it.
    Locale::current_language = "tw";
    EXPECT_EQ(Emoji(json { { "caption_zh_CN", "cn" } }).get_caption(), "");
}

// Tags are trimmed like the sticker emoji: "hello, hi,wave " gives three words. "cn" has no key
// here and gives an empty list, not the English words.
TEST_F(Caption, TagsFollowTheLanguageOneByOne)
{
    Emoji emoji(json { { "tags_en_US", "hello, hi,wave " }, { "tags_jp_JP", "こんにちは, やあ" } });
    using List = std::vector<std::string>;
    for (auto const& [language, expected] : std::vector<std::pair<char const*, List>> {
             { "en", { "hello", "hi", "wave" } }, { "jp", { "こんにちは", "やあ" } }, { "cn", {} }, { "de", {} } }) {
        SCOPED_TRACE(language);
        Locale::current_language = language;
        EXPECT_EQ(emoji.get_tags(), expected);
    }
}

// A placeholder's number is one below its place, so {2} is "p3". Only its first occurrence is
// filled: "{0} loves {0}" becomes "Aiko loves {0}". Nobody sits in "p2", so {1} stays as written.
TEST_F(Caption, PlaceholdersTakeThePlayersNamesOnce)
{
    sign_in("Aiko");
    place("p3", "f3", "Mei");
    struct Case {
        char const* text;
        char const* expected;
        // What the frame shows: a stand-in for every placeholder left.
        char const* shown;
    };
    for (auto const& [text, expected, shown] : std::vector<Case> { { "{0} and {1}", "Aiko and {1}", "Aiko and ~" },
             { "{0} loves {0}", "Aiko loves {0}", "Aiko loves ~" },
             { "{2}, {1}, {0}", "Mei, {1}, Aiko", "Mei, ~, Aiko" }, { "{1}{1}{2}", "{1}{1}Mei", "~~Mei" },
             { "no names", "no names", "no names" }, { "", "", "" } }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(caption(text), expected);
        EXPECT_EQ(Emoji(json { { "caption_en_US", text } }).get_caption("~"), shown);
    }
}

// {0} goes by the signed-in user and not by the seat: Ken now holds "p1", yet his name does not
// appear. {1} goes through "p2" to the id "u1" and so gives Aiko a second time.
TEST_F(Caption, ZeroIsTheUserWhoeverStandsInTheFirstPlace)
{
    sign_in("Aiko");
    place("p1", "f2", "Ken");
    place("p2", "u1", "ignored");
    // The call above replaced the record of "u1" with one named "ignored"; this puts the signed-in
    // one back.
    GameState::config_list["u1"] = GameState::me;
    EXPECT_EQ(caption("{0} + {1}"), "Aiko + Aiko");
}

// The name itself holds a placeholder and characters that mean something to regex and printf
// formats. Filling {1} by searching the partly filled text would hit the {1} inside the name and
// not the one after the slash.
TEST_F(Caption, NamesGoInLiterally)
{
    sign_in("{1} $& %s");
    place("p2", "f2", "Ken");
    EXPECT_EQ(caption("{0} / {1}"), "{1} $& %s / Ken");
    // Nobody sits in "p3", so {2} becomes "~", while the {1} that arrived with the name stays.
    EXPECT_EQ(Emoji(json { { "caption_en_US", "{0} / {2}" } }).get_caption("~"), "{1} $& %s / ~")
        << "only the configured placeholders are stood in for";
}

// Covers three ways to have no name: nobody signed in, a place with an empty id, and an id without
// a record. None of them may throw or blank the placeholder.
TEST_F(Caption, PlacesWithoutARecordStayUnfilled)
{
    GameState::config_players["p2"] = "";
    GameState::config_players["p3"] = "gone";
    EXPECT_EQ(caption("{0} {1} {2}"), "{0} {1} {2}");
}

}
