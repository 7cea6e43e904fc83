/*
 * Tests how the user's and friends' records are loaded into the static maps that tie a place such
 * as "p1" to a player id and a social id, and that id to a record. The fixture opens a session
 * first, since loading follows a login, and boot() adds a loaded user for tests that start from
 * there. Replies are queued in the order the app will ask for them, and settle() plays the whole
 * chain out. Both the plain path and the recovery after a refused fetch are covered.
 */
#include "AppServices.h"

#include "app/util/GameConfig/PlayerConfig.h"

#include <gtest/gtest.h>

namespace {

nlohmann::json player(std::string const& id, std::string const& name)
{
    // The two lists are spelled json::array() because bare empty braces would not produce a JSON
    // array.
    return { { "player_data", { { "player_id", id }, { "name", name }, { "zeny", 100 }, { "status", "player" } } },
        { "player_wardrobe", nlohmann::json::array() }, { "player_emoji", nlohmann::json::array() } };
}

struct GameStateTest : ::testing::Test {
    AppServices app;

    void SetUp() override
    {
        // Set here and not earlier, since constructing app resets the static state. The tests
        // below use "100001" as the user's own social id and "7" as the stored player id.
        GameState::fb_id = "100001";
        app.store.set("data", "player_id", "7");
        app.open_session("7");
    }

    void boot()
    {
        app.reply(Network::get_player_data, true, player("7", "Aiko"));
        GameState::initialize([] {});
        app.settle();
    }
};

}

TEST_F(GameStateTest, InitializePutsTheUserInTheirPlaces)
{
    bool ready = false;
    app.reply(Network::get_player_data, true, player("7", "Aiko"));
    GameState::initialize([&] { ready = true; });
    app.settle();

    ASSERT_TRUE(ready);
    ASSERT_TRUE(GameState::me);
    EXPECT_EQ(GameState::me->name, "Aiko");
    // Compares pointers: the list and me must share one record, so that a change made through
    // either is seen through both.
    EXPECT_EQ(GameState::config_list.at("7"), GameState::me);
    EXPECT_EQ(GameState::config_players, (GameState::Map<std::string> { { "p1", "7" }, { "pe", "7" } }));
    EXPECT_EQ(GameState::config_fb_players, (GameState::Map<std::string> { { "p1", "100001" } }));
    EXPECT_EQ(GameState::prev_emoji, "11");
    EXPECT_TRUE(GameState::curr_emoji.empty());
    EXPECT_EQ(GameState::player_at("p1"), GameState::me.get());
}

TEST_F(GameStateTest, ARefusedFetchLogsInAgainBySocialIdAndFetchesAgain)
{
    // The four replies follow the recovery: the fetch is refused, the social id is looked up and
    // gives "8", a new session starts, and the fetch is repeated. The stored id moves from "7" to
    // "8".
    app.reply(Network::get_player_data, false);
    app.reply(Network::check_player_exists, true, "8");
    app.reply(Network::start_session, true, { { "session_id", "sess-2" }, { "hash_secret", "k2" } });
    app.reply(Network::get_player_data, true, player("8", "Aiko"));
    bool ready = false;
    GameState::initialize([&] { ready = true; });
    app.settle();

    EXPECT_TRUE(ready);
    EXPECT_EQ(app.sent(Network::check_player_exists), 1u) << "the stored id was dropped";
    EXPECT_EQ(app.store.get("data", "player_id"), "8");
    EXPECT_EQ(GameState::player_id, "8");
    EXPECT_EQ(GameState::config_players.at("p1"), "8");
    EXPECT_FALSE(GameState::config_list.contains("7")) << "the maps start afresh on each round";
}

TEST_F(GameStateTest, RecoveryGivesUpAfterAFewRoundsAndAsksForARestart)
{
    // Standing answers instead of queued ones, because the number of requests is what this test
    // measures. The lookup and the login keep succeeding while the fetch keeps being refused, so
    // only the limit can end the loop.
    app.http.respond(
        AppServices::SERVER + Network::get_player_data, [](auto const&) { return AppServices::envelope(false); });
    app.http.respond(AppServices::SERVER + Network::check_player_exists,
        [](auto const&) { return AppServices::envelope(true, "7"); });
    app.http.respond(AppServices::SERVER + Network::start_session, [](auto const&) {
        return AppServices::envelope(true, { { "session_id", "s" }, { "hash_secret", "k" } });
    });
    bool ready = false;
    GameState::initialize([&] { ready = true; });
    app.settle();

    EXPECT_FALSE(ready);
    // The first fetch is not a recovery, hence one more fetch than lookups: a limit of 3 would
    // give 4 fetches and 3 lookups.
    EXPECT_EQ(app.sent(Network::get_player_data), std::size_t(GameState::MAX_RECOVERIES + 1));
    EXPECT_EQ(app.sent(Network::check_player_exists), std::size_t(GameState::MAX_RECOVERIES));
    EXPECT_EQ(Assets::loading_text, "Please restart Vexamo");
}

TEST_F(GameStateTest, GetPlayerConfigEndsInExactlyOneCallback)
{
    boot();
    struct Case {
        char const* name;
        std::function<void()> script;
        bool with_not_found;
        bool with_failed;
        std::string expected;
    };
    // The data is captured by copy because the parameter is gone by the time the script runs.
    auto friend_reply
        = [&](nlohmann::json data) { return [&app = app, data] { app.reply(Network::get_friend_data, true, data); }; };
    auto refused = [&] { app.reply(Network::get_friend_data, false); };
    // The optional callbacks fall back on one another. Without a not-found callback, an empty
    // record ends in "found"; without a failed one, a refusal ends in "not found"; with neither, a
    // refusal calls nothing.
    Case const cases[] {
        { "friend found", friend_reply(player("20", "Ben")), true, true, "found" },
        { "no avatar yet", friend_reply(""), true, true, "not found" },
        { "no avatar, no not-found callback", friend_reply(nullptr), false, true, "found" },
        { "a record without a player id", friend_reply({ { "player_data", { { "name", "Cy" } } } }), true, true,
            "not found" },
        { "refused", refused, true, true, "failed" },
        { "refused, no failed callback", refused, true, false, "not found" },
        { "refused, neither", refused, false, false, "" },
    };
    for (auto const& c : cases) {
        // Callbacks append instead of assigning, so a second call would show up, for example as
        // "foundfailed".
        std::string outcome;
        c.script();
        GameState::get_player_config(
            "100002", "p2", [&] { outcome += "found"; },
            c.with_not_found ? GameState::Callback([&] { outcome += "not found"; }) : nullptr,
            c.with_failed ? GameState::Callback([&] { outcome += "failed"; }) : nullptr);
        app.settle();
        EXPECT_EQ(outcome, c.expected) << c.name;
    }
    // Only the first case brought a full record, so finding Ben still at "p2" shows that the later
    // cases left the place alone.
    ASSERT_TRUE(GameState::config_list.contains("20"));
    EXPECT_EQ(GameState::config_players.at("p2"), "20");
    EXPECT_EQ(GameState::config_fb_players.at("p2"), "100002");
    EXPECT_EQ(GameState::player_at("p2")->name, "Ben");
    auto const& last = app.http.requests().back().form;
    EXPECT_NE(std::find(last.begin(), last.end(), vx::FormField { "friend_id", "100002" }), last.end());
}

TEST_F(GameStateTest, TheUsersOwnSocialIdRenewsTheirOwnRecordInThePlace)
{
    boot();
    // The equipment list must know item 101 as hair before the wardrobe refers to it; that is how
    // the item reaches the "hair" slot of the preset checked at the end.
    Assets::build_eq_list(nlohmann::json::array({ { { "id", 101 }, { "eq_type", "hair" } } }));
    auto renewed = player("7", "Someone else");
    // The name and the zeny differ from the loaded record (5 against 100), so copying more than
    // the wardrobe would be noticed.
    renewed["player_data"]["zeny"] = 5;
    renewed["player_wardrobe"].push_back({ { "player_wardrobe_id", "w1" }, { "equip_id", 101 }, { "status", 2 } });
    app.reply(Network::get_player_data, true, renewed);
    bool found = false;
    GameState::get_player_config("100001", "p2", [&] { found = true; });
    app.settle();

    EXPECT_TRUE(found);
    // The user's own social id is recognised, so the record comes from the player endpoint and no
    // friend request is sent.
    EXPECT_EQ(app.sent(Network::get_friend_data), 0u);
    EXPECT_EQ(GameState::config_players.at("p2"), "7");
    EXPECT_EQ(GameState::config_fb_players.at("p2"), "100001");
    EXPECT_EQ(GameState::me->name, "Aiko") << "only the wardrobe is renewed";
    EXPECT_EQ(GameState::me->zeny, 100);
    EXPECT_TRUE(GameState::me->inventory.contains(101)) << "the wardrobe is renewed";
    EXPECT_EQ(GameState::me->presets.at("casual").at("hair"), 101);
}
