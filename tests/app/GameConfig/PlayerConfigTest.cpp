/*
 * Checks how a player's outfit and wardrobe are read from server data and how putting an item on
 * changes them. Each test builds JSON with data() and row(), makes a PlayerConfig from it, and
 * then looks at two things that can differ: the presets, which map an item type to the worn id,
 * and the inventory, which holds the rows. SetUp must load the item list first, because rows are
 * matched to types through it. The borrowing tests also call sign_in(), which puts a user into the
 * static GameState that friends' records consult.
 */
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/AppState.h"
#include "app/util/Assets.h"
#include "app/util/GameState.h"

#include <gtest/gtest.h>

using nlohmann::json;
using Row = PlayerConfig::Row;

namespace {

class PlayerConfigTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The types decide which items exclude each other. Ids 777 and 999 are left out on
        // purpose: later tests use them as items the list does not know.
        json stream = json::array();
        for (auto const& [id, type] : std::vector<std::pair<int, char const*>> { { 101, "hair" }, { 102, "hair" },
                 { 201, "top-inner" }, { 202, "top-outer" }, { 301, "bot-inner" }, { 302, "bot-outer" },
                 { 303, "bot-inner" }, { 401, "fullsuitereplace" }, { 402, "divingsuit" }, { 403, "fullsuitereplace" },
                 { 404, "fullsuitereplace_inner" }, { 501, "boots" }, { 502, "shoes" }, { 503, "flippers" },
                 { 601, "specs" }, { 602, "goggles" }, { 701, "hat" }, { 702, "divinghood" }, { 801, "gloves" },
                 { 802, "divinggloves" }, { 901, "socks" }, { 902, "stockings" }, { 950, "cape" }, { 951, "cape" } })
            stream.push_back({ { "id", id }, { "eq_type", type } });
        Assets::build_eq_list(stream);
    }

    // SetUp and sign_in() write static state that outlives the fixture object, so it is reset
    // after each test.
    void TearDown() override { AppState::reset(); }

    static json row(int equip_id, json status)
    {
        // The wardrobe id is "w" plus the item id, so an expected list can name a row directly:
        // item 301 has row "w301".
        return { { "player_wardrobe_id", "w" + std::to_string(equip_id) }, { "equip_id", equip_id },
            { "status", status } };
    }

    // A player wearing the worn ids and owning the others besides.
    static json data(std::string const& id, std::vector<int> const& worn, std::vector<int> const& owned = {})
    {
        // Worn rows get status 2 and owned ones status 1, with the worn ones first and in the
        // order given. Row order matters, since a later worn row replaces an earlier one of the
        // same type.
        json rows = json::array();
        for (int equip_id : worn)
            rows.push_back(row(equip_id, 2));
        for (int equip_id : owned)
            rows.push_back(row(equip_id, 1));
        return { { "player_data", { { "player_id", id } } }, { "player_wardrobe", rows } };
    }

    static std::vector<std::string> row_ids(std::vector<Row> const& rows)
    {
        // An empty entry, which stands for a worn id without a row, becomes "-" instead of being
        // dereferenced.
        std::vector<std::string> ids;
        for (auto const& entry : rows)
            ids.push_back(entry ? (*entry)["player_wardrobe_id"].get<std::string>() : "-");
        return ids;
    }

    static json status_of(PlayerConfig const& player, int equip_id)
    {
        // The first star opens the lookup result and the second the row itself. Neither is
        // checked, so the item must be in the inventory.
        return (**player.inventory.find(equip_id))["status"];
    }

    // The user, signed in, as GameState knows them.
    static PlayerConfig& sign_in(json const& user_data)
    {
        // The same object goes into both me and config_list, so a change made through one is seen
        // through the other. The returned reference holds as long as GameState keeps that object.
        GameState::player_id = user_data["player_data"]["player_id"];
        GameState::me = std::make_shared<PlayerConfig>(user_data);
        GameState::config_list[GameState::player_id] = GameState::me;
        return *GameState::me;
    }
};

TEST_F(PlayerConfigTest, ProfileAndOwnedEmojisComeFromTheData)
{
    // Numbers and texts are mixed on purpose: the id 42 must come out as "42", and the zeny "250"
    // as 250. Emoji ids accept both forms too.
    PlayerConfig player(json {
        { "player_data",
            { { "player_id", 42 }, { "portal_id", "1000123" }, { "name", "Aiko" }, { "portal_name", "Aiko S." },
                { "gender", "1" }, { "skin", 3 }, { "zeny", "250" }, { "status", "player" }, { "rated", "1" },
                { "daily_emoji_count", 4 } } },
        { "player_emoji", json::array({ { { "emoji_id", "12" } }, { { "emoji_id", 7 } } }) },
    });
    EXPECT_EQ(player.id, "42");
    EXPECT_EQ(player.portal_id, "1000123");
    EXPECT_EQ(player.name, "Aiko");
    EXPECT_EQ(player.portal_name, "Aiko S.");
    EXPECT_EQ(player.gender, 1);
    EXPECT_EQ(player.skin, 3);
    EXPECT_EQ(player.zeny, 250);
    EXPECT_EQ(player.status, "player");
    EXPECT_EQ(player.rated, 1);
    EXPECT_EQ(player.daily_emoji_count, 4);
    EXPECT_EQ(player.emoji, (std::vector<std::int64_t> { 12, 7 }));
    EXPECT_TRUE(player.inventory.empty());
    EXPECT_TRUE(player.presets.at("casual").empty());
    EXPECT_TRUE(player.presets.at("preview").empty());

    PlayerConfig from_objects(
        json { { "player_emoji", { { "10", { { "emoji_id", 3 } } }, { "9", { { "emoji_id", 5 } } } } } });
    // Key 9 comes before key 10 by number, which gives 5 and then 3. Sorting the keys as text
    // would put "10" first and give 3, 5.
    EXPECT_EQ(from_objects.emoji, (std::vector<std::int64_t> { 5, 3 }));
    EXPECT_EQ(from_objects.id, "");

    // With no data at all the record is still usable: both presets exist and are empty, so
    // at("casual") does not throw.
    PlayerConfig empty(json::object());
    EXPECT_TRUE(empty.emoji.empty());
    EXPECT_EQ(empty.presets.size(), 2u);
}

TEST_F(PlayerConfigTest, WornRowsFillBothPresets)
{
    PlayerConfig player(json {
        { "player_wardrobe", json::array({ row(101, 1), row(201, "2"), row(301, 3), row(777, 2), row(102, "1") }) } });
    // Five rows go in and four stay, because 777 is not in the item list. Statuses "2" and 3 count
    // as worn, 1 and "1" as merely owned, which leaves 201 and 301 in the presets.
    EXPECT_EQ(player.inventory.size(), 4u);
    EXPECT_FALSE(player.inventory.contains(777));
    PlayerConfig::Preset worn { { "top-inner", 201 }, { "bot-inner", 301 } };
    EXPECT_EQ(player.presets.at("casual"), worn);
    EXPECT_EQ(player.presets.at("preview"), worn);
}

TEST_F(PlayerConfigTest, LaterRowsWin)
{
    // A second row for item 101, owned but not worn. It replaces the first row in the inventory,
    // while the hair slot goes to 102, the last worn row of that type.
    auto second = row(101, 1);
    second["player_wardrobe_id"] = "again";
    PlayerConfig player(json { { "player_wardrobe", json::array({ row(101, 2), row(102, 2), second }) } });
    EXPECT_EQ(player.presets.at("casual").at("hair"), 102);
    EXPECT_EQ((**player.inventory.find(101))["player_wardrobe_id"], "again");

    // Rows sent as an object come in the order of their numeric keys, not of their text.
    PlayerConfig keyed(json { { "player_wardrobe", { { "9", row(101, 2) }, { "10", row(102, 2) } } } });
    // Key 9 holds 101 and key 10 holds 102. Read by number, 102 comes last and wins the hair slot;
    // read as text, 101 would.
    EXPECT_EQ(keyed.presets.at("casual").at("hair"), 102);
}

TEST_F(PlayerConfigTest, RowsAreKeptWholeAndReachedByEitherIdForm)
{
    // A field the game does not use and an id sent as text must both survive, so the stored row is
    // compared with the whole input. The lookup has to work with "201" and with 201.
    auto whole = row(201, "2");
    whole["bought_at"] = "2014-05-01";
    whole["equip_id"] = "201";
    PlayerConfig player(json { { "player_wardrobe", json::array({ whole }) } });
    ASSERT_TRUE(player.inventory.find("201"));
    EXPECT_EQ(**player.inventory.find(201), whole);
}

TEST_F(PlayerConfigTest, UpdateInventoryRenewsTheWardrobeOnly)
{
    // Money, emojis and a tried-on hair are set first, so that the update has something to keep or
    // to discard.
    PlayerConfig player(data("1", { 101 }));
    player.zeny = 90;
    player.emoji = { 11 };
    player.equip_id(102, "preview");

    auto renewed = data("1", { 201 }, { 101 });
    renewed["player_data"]["zeny"] = 5;
    player.update_inventory(renewed);
    // The new data says zeny 5 and lists no emojis, yet 90 and 11 stay. Both presets are rebuilt
    // from the new rows, so the tried-on 102 is gone from the preview.
    EXPECT_EQ(player.zeny, 90);
    EXPECT_EQ(player.emoji, (std::vector<std::int64_t> { 11 }));
    EXPECT_EQ(player.presets.at("casual"), (PlayerConfig::Preset { { "top-inner", 201 } }));
    EXPECT_EQ(player.presets.at("preview"), player.presets.at("casual"));
    EXPECT_TRUE(player.inventory.contains(101));
}

TEST_F(PlayerConfigTest, WhatANewItemTakesOff)
{
    struct Case {
        std::vector<int> worn;
        int item;
        std::vector<std::string> taken_off;
    };
    // The expected lists fix the order and the repeats, because a row is listed again when more
    // than one rule takes it off. Item 302 over 301 gives w301 once; 303 over 301 gives it twice,
    // as the two also share the type bot-inner. Empty lists show what may be worn together, such
    // as an inner and an outer top, or socks and stockings. The unknown item 999 takes nothing
    // off.
    for (auto const& [worn, item, taken_off] : std::vector<Case> {
             { { 301, 201 }, 402, { "w201", "w301" } },
             { { 301 }, 302, { "w301" } },
             { { 301 }, 303, { "w301", "w301" } },
             { { 401 }, 403, { "w401", "w401", "w401" } },
             // The suit step runs before the top-and-bottom step.
             { { 401, 201 }, 403, { "w401", "w201", "w401", "w401" } },
             { { 402 }, 401, { "w402", "w402" } },
             { { 201, 202, 302, 501 }, 401, { "w201", "w202", "w302" } },
             { { 401 }, 201, { "w401" } },
             { { 402, 101 }, 302, { "w402" } },
             { { 201 }, 202, {} },
             { { 404, 201 }, 401, { "w201" } },
             { { 404 }, 404, { "w404" } },
             { { 503 }, 501, { "w503" } },
             { { 502 }, 502, { "w502", "w502" } },
             { { 602 }, 601, { "w602" } },
             { { 701 }, 702, { "w701" } },
             { { 802 }, 801, { "w802" } },
             { { 901 }, 902, {} },
             { { 101 }, 102, { "w101" } },
             { { 950 }, 951, { "w950" } },
             { { 101, 201 }, 999, {} },
         }) {
        SCOPED_TRACE(testing::Message() << "item " << item << " over " << testing::PrintToString(worn));
        PlayerConfig player(data("1", worn));
        EXPECT_EQ(row_ids(player.get_unequip(item, "casual")), taken_off);
    }
}

TEST_F(PlayerConfigTest, TakenOffRowsAreTheInventoryRows)
{
    PlayerConfig player(data("1", { 301 }));
    auto rows = player.get_unequip(303, "casual");
    ASSERT_EQ(rows.size(), 2u);
    // The entries are the inventory's own rows, and the repeat is the same row again. Asking for
    // the list changes nothing: the worn row still has status 2 afterwards.
    EXPECT_EQ(rows[0], *player.inventory.find(301));
    EXPECT_EQ(rows[1], rows[0]);
    EXPECT_EQ(status_of(player, 301), 2);
}

TEST_F(PlayerConfigTest, TakingOffAListOnCasualMarksItsRowsOwned)
{
    PlayerConfig player(data("1", { 101, 201, 301 }));
    auto list = std::vector<Row> { *player.inventory.find(201), *player.inventory.find(301) };
    // Item 0 puts nothing on, so the call just takes off the rows in the list. On casual this also
    // sets their status from 2 to 1, while the preview keeps its three items.
    player.equip_id(0, "casual", list);
    EXPECT_EQ(player.presets.at("casual"), (PlayerConfig::Preset { { "hair", 101 } }));
    EXPECT_EQ(status_of(player, 201), 1);
    EXPECT_EQ(status_of(player, 301), 1);
    EXPECT_EQ(status_of(player, 101), 2);
    EXPECT_EQ(player.presets.at("preview").size(), 3u);
}

TEST_F(PlayerConfigTest, PuttingOnCasualUsesTheRulesByDefault)
{
    PlayerConfig player(data("1", { 201, 301 }, { 402 }));
    // Without a list, equip_id() takes off what get_unequip() would name: here the top 201 and the
    // bottom 301 give way to the suit 402.
    player.equip_id(402, "casual");
    EXPECT_EQ(player.presets.at("casual"), (PlayerConfig::Preset { { "divingsuit", 402 } }));
    EXPECT_EQ(status_of(player, 201), 1);
    EXPECT_EQ(status_of(player, 301), 1);
    // The new item's own row is left as it was.
    EXPECT_EQ(status_of(player, 402), 1);
}

TEST_F(PlayerConfigTest, TryingOnNeverChangesARow)
{
    PlayerConfig player(data("1", { 301, 201 }));
    // The preview swaps 301 for 302, but row 301 keeps status 2 because it is still worn on
    // casual. Taking a list off the preview leaves the statuses alone as well.
    player.equip_id(302, "preview");
    EXPECT_EQ(player.presets.at("preview"), (PlayerConfig::Preset { { "top-inner", 201 }, { "bot-outer", 302 } }));
    EXPECT_EQ(player.presets.at("casual"), (PlayerConfig::Preset { { "top-inner", 201 }, { "bot-inner", 301 } }));
    EXPECT_EQ(status_of(player, 301), 2);

    player.equip_id(0, "preview", std::vector<Row> { *player.inventory.find(201) });
    EXPECT_EQ(player.presets.at("preview"), (PlayerConfig::Preset { { "bot-outer", 302 } }));
    EXPECT_EQ(status_of(player, 201), 2);
}

TEST_F(PlayerConfigTest, AWornIdWithoutARowGivesAnEmptyEntryThatIsSkipped)
{
    // The signed-in user owns nothing, so the friend has no row to borrow for 101. The preset
    // still takes the id, which leaves a worn item without a row.
    sign_in(data("u1", {}));
    PlayerConfig friend_record(data("f1", {}));
    friend_record.equip_id(101, "preview");
    EXPECT_FALSE(friend_record.inventory.contains(101));

    auto rows = friend_record.get_unequip(102, "preview");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0]);
    // The empty entry must not be dereferenced when the list is applied. The hair slot still
    // changes from 101 to 102, because the new item takes that type.
    friend_record.equip_id(102, "preview", rows);
    EXPECT_EQ(friend_record.presets.at("preview"), (PlayerConfig::Preset { { "hair", 102 } }));
}

TEST_F(PlayerConfigTest, AFriendBorrowsTheUsersRowItself)
{
    // Both own 202 but just the user owns 201. The friend's 202 gets a different wardrobe id, so
    // the test can tell whose row is in use after wearing it.
    auto& user = sign_in(data("u1", {}, { 201, 202 }));
    auto own = data("f1", {}, { 202 });
    (*own["player_wardrobe"].begin())["player_wardrobe_id"] = "friend's";
    PlayerConfig friend_record(own);

    friend_record.equip_id(201, "casual");
    ASSERT_TRUE(friend_record.inventory.contains(201));
    // Row equality here means the same shared row, not a copy with equal contents.
    EXPECT_EQ(*friend_record.inventory.find(201), *user.inventory.find(201));
    friend_record.equip_id(202, "casual");
    EXPECT_EQ((**friend_record.inventory.find(202))["player_wardrobe_id"], "friend's");

    // Taking the borrowed shirt off the friend's outfit shows in the user's row too.
    friend_record.equip_id(401, "casual");
    EXPECT_EQ(status_of(user, 201), 1);
    (**user.inventory.find(201))["status"] = 3;
    // The status 3 was written through the user's inventory and is read through the friend's,
    // which works because both hold one row.
    EXPECT_EQ(status_of(friend_record, 201), 3);

    // An item nobody owns is worn but not owned.
    friend_record.equip_id(601, "preview");
    EXPECT_EQ(friend_record.presets.at("preview").at("specs"), 601);
    EXPECT_FALSE(friend_record.inventory.contains(601));
}

TEST_F(PlayerConfigTest, ANewFriendsAvatarBorrowsToo)
{
    sign_in(data("u1", {}, { 101 }));
    // This record has no player_id, so its id is empty and differs from the user's "u1". That is
    // enough for it to borrow.
    PlayerConfig avatar(
        json { { "player_data", { { "portal_id", "555" }, { "name", "Ken" }, { "gender", 0 }, { "skin", 1 } } },
            { "player_wardrobe", json::array({ row(102, 3) }) } });
    avatar.equip_id(101, "casual");
    EXPECT_EQ(*avatar.inventory.find(101), *GameState::me->inventory.find(101));
    // The avatar's own hair 102 was worn with status 3; putting 101 on casual makes it merely
    // owned.
    EXPECT_EQ(status_of(avatar, 102), 1);
}

TEST_F(PlayerConfigTest, TheUserNeverBorrowsFromThemself)
{
    // Here the record being dressed is the signed-in user, so there is nobody to borrow from: 101
    // is worn in the preview and gets no row.
    auto& user = sign_in(data("u1", {}));
    user.equip_id(101, "preview");
    EXPECT_EQ(user.presets.at("preview").at("hair"), 101);
    EXPECT_FALSE(user.inventory.contains(101));
}

TEST_F(PlayerConfigTest, PreviewResetIsACopy)
{
    PlayerConfig player(data("1", { 101 }));
    player.equip_id(201, "preview");
    player.update_preview_preset("casual");
    EXPECT_EQ(player.presets.at("preview"), (PlayerConfig::Preset { { "hair", 101 } }));
    // Changing the preview after the reset must leave casual at 101. If the two shared one map,
    // casual would show 102.
    player.equip_id(102, "preview");
    EXPECT_EQ(player.presets.at("casual").at("hair"), 101);
}

TEST_F(PlayerConfigTest, AnUnknownPresetIsAnError)
{
    PlayerConfig player(data("7", { 101 }));
    EXPECT_THROW(player.get_unequip(101, "party"), std::out_of_range);
    EXPECT_THROW(player.update_preview_preset("party"), std::out_of_range);
    // The exact text is checked too, since it names the player and the preset. EXPECT_THROW would
    // hide the message.
    try {
        player.equip_id(101, "party");
        FAIL() << "accepted an unknown preset";
    } catch (std::out_of_range const& error) {
        EXPECT_STREQ(error.what(), "PlayerConfig 7: no preset \"party\"");
    }
    // A failed call must not add the preset it was asked for, as a lookup with operator[] on a map
    // would.
    EXPECT_EQ(player.presets.size(), 2u);
}

}
