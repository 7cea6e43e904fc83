/*
 * Plays the game's rules through the public calls: a test signs social users in, sends signed
 * requests to a running back end and mostly reads the outcome back with player/get_player_data.
 * The fixture runs its tests once for each kind of database and holds the helpers for balance,
 * wardrobe and purchases, while days pass only when a test moves the server's calendar. Two tests
 * reach below the calls: account deletion opens the database itself to look for leftover rows, and
 * the last one drops the database under a running server.
 */
#include "TestBackEnd.h"
#include "TestPostgres.h"

#include "server/GameApi.h"
#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <thread>

namespace {

using vx::GameApi;
using Array = vx::Amf3Value::Array;

// Where std::int64_t is long, long long is a type of its own, so the cast names the type the value
// is built from.
Array list(std::vector<long long> const& values)
{
    Array array;
    for (auto value : values)
        array.dense.emplace_back(static_cast<std::int64_t>(value));
    return array;
}

// The rules hold the same on either store.
class GameRulesTest : public ::testing::TestWithParam<std::string> {
protected:
    // The scratch PostgreSQL has to exist before the back end, which is given its address on
    // construction. A skip returns early and leaves client null, but then the test body does not
    // run either.
    void SetUp() override
    {
        if (auto why = TestPostgres::unavailable(GetParam()); !why.empty())
            GTEST_SKIP() << why;
        if (GetParam() == "postgresql")
            m_postgres.emplace();
        server = std::make_unique<TestBackEnd>(m_postgres ? m_postgres->url() : "");
        client = &server->client();
    }

    // Declared before server so that it is destroyed after it: the back end is gone before its
    // database is.
    std::optional<TestPostgres> m_postgres;
    std::unique_ptr<TestBackEnd> server;
    // Points into *server, so a test that replaces server has to set this again.
    GameClient* client = nullptr;

    // A reply without a status counts as refused.
    static bool ok(nlohmann::json const& reply) { return reply.value("status", false); }

    // Asks the server anew on each use, so zeny, wardrobe and row_id see the effect of the call
    // just before them.
    nlohmann::json data(GameClient::Session const& session)
    {
        return client->signed_call(session, "player/get_player_data", {})["data"];
    }
    long long zeny(GameClient::Session const& session) { return data(session)["player_data"]["zeny"]; }

    // equip id -> status of the player's wardrobe rows.
    std::map<long long, long long> wardrobe(GameClient::Session const& session)
    {
        // A status of 2 means worn, 1 owned but not worn. Looking up an id the player does not own
        // with [] gives 0, which is neither.
        std::map<long long, long long> rows;
        // Kept in a variable because the loop runs over a part of it; looping over
        // data(session)["player_wardrobe"] directly could leave the range pointing into a
        // destroyed temporary.
        auto player = data(session);
        for (auto const& row : player["player_wardrobe"])
            rows[row["equip_id"]] = row["status"];
        return rows;
    }
    // Turns a catalogue id into the id of this player's own copy, which is what equip_wardrobe and
    // the unequip lists take. An item not owned gives 0, and equip_wardrobe reads 0 as putting
    // nothing on.
    long long row_id(GameClient::Session const& session, long long equip_id)
    {
        auto player = data(session);
        for (auto const& row : player["player_wardrobe"]) {
            if (row["equip_id"] == equip_id)
                return row["player_wardrobe_id"];
        }
        return 0;
    }
    // equip_id is a catalogue id, but unequip holds row ids from row_id. The reply is returned
    // unchecked, so refusals can be tested with it too.
    nlohmann::json buy(
        GameClient::Session const& session, long long equip_id, std::vector<long long> unequip = {}, int is_player = 1)
    {
        return client->signed_call(session, "player_wardrobe/buy_wardrobe",
            { { "equip_id", static_cast<std::int64_t>(equip_id) }, { "unequip", list(unequip) },
                { "isPlayer", is_player } });
    }
    // Spends down to the given balance with emoji 13 (1000) and items, for the balance tests.
    void set_balance_by_buying(GameClient::Session const& session, long long target)
    {
        // Stops at the first balance from which another 1000 would go below target, so it may end
        // up to 999 above it: from 1050 with target 0, one purchase leaves 50 and 50 - 1000 ends
        // the loop. A failed assertion leaves only this helper, not the calling test, which is why
        // callers check the balance again where it matters.
        while (zeny(session) - 1000 >= target)
            ASSERT_TRUE(ok(client->signed_call(session, "player_emoji/buy_emoji", { { "emoji_id", 13 } })));
    }
};

TEST_P(GameRulesTest, ANewPlayerStartsPendingInTheDefaultOutfitAndMakesTheFirstAvatar)
{
    auto session = client->login("100001", "female");
    // The first session already counts as day one of a streak, so its reward is in the balance
    // checked below.
    EXPECT_EQ(session.login_reward, GameApi::LOGIN_REWARD_STEP);
    auto player = data(session);
    EXPECT_EQ(player["player_data"]["status"], "pending");
    EXPECT_EQ(player["player_data"]["gender"], 1);
    EXPECT_EQ(player["player_data"]["zeny"], GameApi::STARTING_ZENY + GameApi::LOGIN_REWARD_STEP);
    // The whole map is compared, so an extra row fails the test as much as a missing one or one
    // not worn.
    std::map<long long, long long> defaults;
    for (auto id : GameApi::DEFAULT_FEMALE_EQUIP)
        defaults[id] = 2;
    EXPECT_EQ(wardrobe(session), defaults);
    // Asking to create the same social id again finds the player made before.
    EXPECT_EQ(client->call("player/create_new_data",
                  { { "player_name", "Again" }, { "device_id", "SIMULATOR" }, { "portal_id", "100001" },
                      { "portal_gender", "female" }, { "portal_email", "" },
                      { "access_token", session.access_token } })["data"],
        session.player_id);

    // Skin and email stay fixed, so the outfit alone decides whether a call is accepted.
    auto update = [&](std::vector<long long> outfit) {
        return client->signed_call(session, "player/update_player_data",
            { { "device_id", "SIMULATOR" }, { "portal_email", "aiko@example.test" }, { "player_skin", 3 },
                { "player_equip", list(outfit) } });
    };
    // Refused: an unowned shop item, a locked face item, two hairs, an unknown id.
    for (auto const& outfit :
        std::vector<std::vector<long long>> { { 10057, 20001 }, { 10060 }, { 10057, 10059 }, { 424242 } })
        EXPECT_FALSE(ok(update(outfit))) << outfit.back();
    // Still pending after four refusals, so the next call is still the first avatar and not a
    // later change.
    EXPECT_EQ(data(session)["player_data"]["status"], "pending");

    // The free long hair replaces the default one; the skirt is left off.
    ASSERT_TRUE(ok(update({ 10059, 10080, 10084, 10090, 10182 })));
    auto after = data(session);
    EXPECT_EQ(after["player_data"]["status"], "player");
    EXPECT_EQ(after["player_data"]["skin"], 3);
    auto rows = wardrobe(session);
    // 10059 was not among the defaults, so the call gave it to the player as well as putting it
    // on. The replaced hair and the skirt stay owned with status 1.
    EXPECT_EQ(rows[10059], 2);
    EXPECT_EQ(rows[10057], 1);
    EXPECT_EQ(rows[10183], 1);
    // Unchanged, although the same hair costs 200 in the shop once the avatar is made.
    EXPECT_EQ(after["player_data"]["zeny"], GameApi::STARTING_ZENY + GameApi::LOGIN_REWARD_STEP);
    EXPECT_FALSE(ok(update({ 10059 }))) << "only the first avatar is free";
}

TEST_P(GameRulesTest, TheLoginRewardGrowsWithEachDayInARowAndComesOncePerDay)
{
    auto session = client->login("100001");
    // days_later counts from the step before, not from the first day, so the last step's 2 leaves
    // exactly one day without a session.
    struct Step {
        int days_later;
        long long reward;
    };
    // Day 1 gave 50; the next days give 100, 150; the same day again nothing; a gap starts over.
    // A day later the social sign-in has expired too: the user signs in again.
    for (auto step : { Step { 1, 100 }, Step { 1, 150 }, Step { 0, 0 }, Step { 2, 50 } }) {
        // The calendar moves first, since both the new sign-in and the reward depend on the day
        // the server sees.
        server->calendar.set(server->calendar.today() + step.days_later);
        EXPECT_EQ(client->start_session(session.player_id, client->sign_in("100001")).login_reward, step.reward);
    }
    // The gap above restarted the run at day one, so twelve more days make thirteen in a row.
    // Uncapped, the last reward would be 13 steps of 50, or 650; the expected value is the capped
    // one.
    for (int day = 0; day < 12; ++day) {
        server->calendar.next_day();
        session = client->start_session(session.player_id, client->sign_in("100001"));
    }
    EXPECT_EQ(session.login_reward, GameApi::LOGIN_REWARD_STEP * GameApi::LOGIN_STREAK_CAP);
}

TEST_P(GameRulesTest, BuyingTakesTheCataloguePriceAndRefusesWhatCannotBeBought)
{
    auto session = client->login("100002", "male");
    // Balances are compared with this starting point, so the login reward need not be worked out
    // here.
    auto balance = zeny(session);

    auto bought = buy(session, 20001);
    ASSERT_TRUE(ok(bought)) << bought.dump();
    EXPECT_EQ(bought["data"]["equip_id"], 20001);
    // Buying also puts the item on, so the new row comes back as worn and not merely owned.
    EXPECT_EQ(bought["data"]["status"], 2);
    EXPECT_EQ(zeny(session), balance - 300);

    struct Case {
        long long equip_id;
        char const* reason;
    };
    // The two missing ids share one reason: 20006 and 777 are both refused as unknown, while 20005
    // is known but not for sale.
    for (auto c : { Case { 20001, "owned already" }, Case { 20005, "not on sale" },
             Case { 20006, "not in the catalogue" }, Case { 777, "not in the catalogue" } }) {
        auto reply = buy(session, c.equip_id);
        // Looks for part of the message only. A purchase that went through has no error, so the
        // empty default makes it fail here.
        EXPECT_NE(reply.value("error", std::string()).find(c.reason), std::string::npos) << c.equip_id << reply.dump();
    }
    // Checked after all four refusals: only the first purchase was paid for.
    EXPECT_EQ(zeny(session), balance - 300);
}

TEST_P(GameRulesTest, TheExactBalanceBuysAndOneCoinShortDoesNot)
{
    auto session = client->login("100002", "male");
    set_balance_by_buying(session, 0); // 1050 -> 50
    ASSERT_EQ(zeny(session), 50);
    ASSERT_TRUE(ok(client->signed_call(session, "player/rating_zeny", {}))); // 2050
    // The three prices add up to 1200 + 500 + 300 = 2000, just what the rating paid in, so the
    // balance returns to 50 and is then too low for an item at 200.
    ASSERT_TRUE(ok(buy(session, 20003))); // 1200 -> 850
    ASSERT_TRUE(ok(buy(session, 20002))); // 500 -> 350
    ASSERT_TRUE(ok(buy(session, 20001))); // 300 -> 50
    EXPECT_EQ(zeny(session), 50);
    auto reply = buy(session, 10059); // 200
    EXPECT_NE(reply.value("error", std::string()).find("balance too low"), std::string::npos);
    EXPECT_FALSE(ok(client->signed_call(session, "player/rating_zeny", {}))) << "the rating pays once";
    EXPECT_EQ(zeny(session), 50);
    // The refused purchase must leave no row behind either, not just the balance alone.
    EXPECT_FALSE(wardrobe(session).contains(10059));
}

TEST_P(GameRulesTest, TwoConcurrentBuysOfTheLastCoinsLetExactlyOneThrough)
{
    auto session = client->login("100002", "male");
    set_balance_by_buying(session, 0);
    ASSERT_TRUE(ok(client->signed_call(session, "player/rating_zeny", {})));
    ASSERT_TRUE(ok(buy(session, 20003)));
    ASSERT_TRUE(ok(buy(session, 20001))); // 2050 - 1500 = 550: one hat (500) but not two items
    ASSERT_EQ(zeny(session), 550);
    // Two different items, each affordable alone: 500 + 250 > 550.
    nlohmann::json replies[2];
    // Each thread has a client of its own, so the two requests travel on separate connections and
    // can reach the server together. The session is only read and each thread writes its own
    // reply, so no lock is needed.
    std::thread first([&] {
        GameClient own(server->base_url());
        replies[0] = own.signed_call(session, "player_wardrobe/buy_wardrobe",
            { { "equip_id", 20002 }, { "unequip", Array {} }, { "isPlayer", 1 } });
    });
    std::thread second([&] {
        GameClient own(server->base_url());
        replies[1] = own.signed_call(session, "player_wardrobe/buy_wardrobe",
            { { "equip_id", 20007 }, { "unequip", Array {} }, { "isPlayer", 1 } });
    });
    first.join();
    second.join();
    // ok gives a bool, so the sum counts the purchases that went through. Were the balance checked
    // and charged in separate steps, both could pass and the sum would be 2.
    EXPECT_EQ(ok(replies[0]) + ok(replies[1]), 1) << replies[0].dump() << replies[1].dump();
    auto left = zeny(session);
    // Which thread wins is open: the hat leaves 550 - 500 = 50, the other item 550 - 250 = 300.
    EXPECT_TRUE(left == 50 || left == 300) << left;
}

// The app retries a paying call that stalled with the same request id: the retry gets the first
// answer, and nothing is paid twice.
TEST_P(GameRulesTest, APaidCallRepeatedWithItsRequestIdGetsTheFirstAnswerAndPaysOnce)
{
    auto session = client->login("100002", "male");
    auto balance = zeny(session);
    // Client and session are parameters so that the same request can be sent again over another
    // connection or from a later session.
    auto buy_with = [&](GameClient& http, GameClient::Session const& by, long long equip_id, std::string const& id) {
        return http.signed_call(by, "player_wardrobe/buy_wardrobe",
            { { "equip_id", static_cast<std::int64_t>(equip_id) }, { "unequip", Array {} }, { "isPlayer", 1 },
                { "request_id", id } });
    };
    std::string const id(32, 'a');
    auto first = buy_with(*client, session, 20001, id);
    ASSERT_TRUE(ok(first)) << first.dump();
    // The whole reply is compared. Run anew, the call would be refused because the item is owned
    // by now, so an equal success can only be the kept answer.
    EXPECT_EQ(buy_with(*client, session, 20001, id), first);
    // Also through a session opened since, as after the app signs in again.
    auto later = client->start_session(session.player_id, client->sign_in("100002"));
    // The kept answer belongs to the player, not to the session that first asked.
    EXPECT_EQ(buy_with(*client, later, 20001, id), first);
    EXPECT_EQ(zeny(later), balance - 300);
    EXPECT_NE(buy(later, 20001).value("error", "").find("owned already"), std::string::npos)
        << "without a request id the call runs as ever";

    // A refusal is the first answer too; an id names one call only; ids are plain.
    auto refused = buy_with(*client, later, 20005, "refused-1");
    // 20005 is not on sale, so this first answer is a refusal, and the repeat below must bring
    // back the very same one.
    EXPECT_NE(refused.value("error", "").find("not on sale"), std::string::npos);
    EXPECT_EQ(buy_with(*client, later, 20005, "refused-1"), refused);
    // Same id, other item. Replaying the first answer would tell the app it had bought 20002, so
    // the server refuses instead.
    EXPECT_NE(buy_with(*client, later, 20002, id).value("error", "").find("used for another call"), std::string::npos);
    // In turn: empty, with a space, outside ASCII, and with a slash. The item could be bought, so
    // the id alone causes the refusal.
    for (auto const* bad : { "", "a b", "ä", "x/y" }) {
        auto reply = buy_with(*client, later, 20002, bad);
        EXPECT_NE(reply.value("error", "").find("request_id"), std::string::npos) << bad << reply.dump();
    }
    // Plain characters this time, but 65 of them; the 32 used above were accepted.
    EXPECT_NE(
        buy_with(*client, later, 20002, std::string(65, 'a')).value("error", "").find("request_id"), std::string::npos);

    // Two copies racing, on connections of their own: one buys, both get its answer.
    nlohmann::json replies[2];
    std::vector<std::thread> racers;
    for (auto& reply : replies) {
        // reply refers to an element of replies, so the captured reference stays valid after its
        // round of the loop, and each racer writes to its own element.
        racers.emplace_back([&] {
            GameClient own(server->base_url());
            reply = buy_with(own, later, 20002, "race");
        });
    }
    for (auto& racer : racers)
        racer.join();
    // Whichever request came second must also report success: a refusal as owned already would
    // mean it ran as a call of its own.
    ASSERT_TRUE(ok(replies[0])) << replies[0].dump();
    EXPECT_EQ(replies[0], replies[1]);
    // 300 for the first item and 500 for the raced one, each taken once however often it was asked
    // for.
    EXPECT_EQ(zeny(later), balance - 800);

    auto rated = client->signed_call(later, "player/rating_zeny", { { "request_id", "rate" } });
    ASSERT_TRUE(ok(rated));
    // The rating pays only once anyway, so a repeat without the id would be refused; with it, the
    // success comes back and the balance below shows a single payment.
    EXPECT_EQ(client->signed_call(later, "player/rating_zeny", { { "request_id", "rate" } }), rated);
    EXPECT_EQ(zeny(later), balance - 800 + GameApi::RATING_REWARD);

    // A day on, the answers are forgotten, once another paid call comes.
    server->calendar.advance(GameApi::REPLY_LIFETIME_MS + 1);
    later = client->start_session(session.player_id, client->sign_in("100002"));
    // This call carries a request id, which makes it one of the paid calls that clear out old
    // answers. Its own id is new, so it runs normally.
    ASSERT_TRUE(
        ok(client->signed_call(later, "player_emoji/buy_emoji", { { "emoji_id", 12 }, { "request_id", "e" } })));
    // The id is unknown again, so the purchase really runs and meets the ownership check instead
    // of returning the old success.
    EXPECT_NE(buy_with(*client, later, 20001, id).value("error", "").find("owned already"), std::string::npos);
}

TEST_P(GameRulesTest, WearingTakesOnlyOwnRowsAndKeepsOneWornItemPerType)
{
    auto aiko = client->login("100001", "female");
    auto ben = client->login("100002", "male");
    // Ben buys without listing anything to take off; the default shirt has to come off because
    // both items are of one type.
    ASSERT_TRUE(ok(buy(ben, 20007)));
    EXPECT_EQ(wardrobe(ben)[10180], 1) << "the new shirt replaced the default one";
    EXPECT_EQ(wardrobe(ben)[20007], 2);

    // row is a row id, as are the entries of unequip. Passing 0 puts nothing on and only takes off
    // what is listed.
    auto equip = [&](GameClient::Session const& session, long long row, std::vector<long long> unequip) {
        return client->signed_call(session, "player_wardrobe/equip_wardrobe",
            { { "player_wardrobe_id", static_cast<std::int64_t>(row) }, { "unequip", list(unequip) } });
    };
    // Putting the default shirt back on takes the other one off, listed or not.
    ASSERT_TRUE(ok(equip(ben, row_id(ben, 10180), {})));
    EXPECT_EQ(wardrobe(ben)[10180], 2);
    EXPECT_EQ(wardrobe(ben)[20007], 1);
    // Taking off: wardrobe id 0 with the worn row listed (repeats allowed).
    auto pants = row_id(ben, 10181);
    ASSERT_TRUE(ok(equip(ben, 0, { pants, pants })));
    EXPECT_EQ(wardrobe(ben)[10181], 1);

    // Taken before the three refused calls and compared as a whole afterwards, so any single
    // change of status shows.
    auto before = wardrobe(aiko);
    EXPECT_FALSE(ok(equip(aiko, row_id(ben, 20007), {})));
    // Aiko's own row comes first in the list. A server that worked through the rows one by one
    // would have taken it off before reaching Ben's, so the call must be all or nothing.
    EXPECT_FALSE(ok(equip(aiko, 0, { row_id(aiko, 10182), row_id(ben, 10180) }))) << "one foreign row spoils the call";
    // The same holds for a purchase: a foreign row in unequip refuses it, and no new item may turn
    // up in the wardrobe.
    EXPECT_FALSE(ok(buy(aiko, 20002, { row_id(ben, 10180) })));
    EXPECT_EQ(wardrobe(aiko), before);
}

TEST_P(GameRulesTest, SkinGenderAndEmoji)
{
    auto session = client->login("100002", "male");
    // Values just outside both ends of the range: 5 is accepted below, 6 and 0 are not.
    for (auto skin : { 0, 6, -1 })
        EXPECT_FALSE(ok(client->signed_call(session, "player_wardrobe/change_skin", { { "skin_id", skin } }))) << skin;
    ASSERT_TRUE(ok(client->signed_call(session, "player_wardrobe/change_skin", { { "skin_id", 5 } })));
    EXPECT_EQ(data(session)["player_data"]["skin"], 5);

    // Male to female: the male-only shirt, pants and brows come off, the female defaults go on.
    auto changed = client->signed_call(session, "player/change_gender", {});
    ASSERT_TRUE(ok(changed));
    EXPECT_EQ(changed["data"]["player_data"]["gender"], 1);
    auto rows = wardrobe(session);
    // Taken off but not taken away: the male items stay in the wardrobe with status 1.
    for (auto id : { 10163, 10180, 10181 })
        EXPECT_EQ(rows[id], 1) << id;
    // Ben started with the male outfit, so the change also has to give him the female items he did
    // not own.
    for (auto id : { 10090, 10182, 10183, 10057 })
        EXPECT_EQ(rows[id], 2) << id;

    auto balance = zeny(session);
    ASSERT_TRUE(ok(client->signed_call(session, "player_emoji/buy_emoji", { { "emoji_id", 12 } })));
    // 12 was accepted a moment ago and is refused the second time; the others are refused at the
    // first try.
    for (auto emoji : { 12, 11, 14, 99 })
        EXPECT_FALSE(ok(client->signed_call(session, "player_emoji/buy_emoji", { { "emoji_id", emoji } }))) << emoji;
    auto player = data(session);
    // One purchase at 300 and four refusals, so the balance, the emoji list and the daily count
    // must each show exactly one.
    EXPECT_EQ(player["player_data"]["zeny"], balance - 300);
    EXPECT_EQ(player["player_emoji"], nlohmann::json::parse(R"([{"emoji_id": 12}])"));
    EXPECT_EQ(player["player_data"]["daily_emoji_count"], 1);
}

TEST_P(GameRulesTest, FriendAvatarsAreForFriendsInAWholeOutfitAndPayWhileTheDailyCountIsAtMostThree)
{
    // Aiko's friends on the social network: five; Ben is no friend of hers.
    server->files().write("social/seed.json", R"({"app_id": "vexamo-desktop", "users": [
        {"id": "100001", "name": "Aiko", "friends": ["200001", "200002", "200003", "200004", "100003"]},
        {"id": "100002", "name": "Ben"}, {"id": "100003", "name": "Chika"},
        {"id": "200001", "name": "F1"}, {"id": "200002", "name": "F2"}, {"id": "200003", "name": "F3"},
        {"id": "200004", "name": "F4"}]})");
    // The new back end is built from the running one before that one is destroyed. The client
    // belonged to the old one, so it has to be fetched again on the next line.
    server = std::make_unique<TestBackEnd>(*server);
    client = &server->client();
    auto aiko = client->login("100001", "female");
    auto balance = zeny(aiko);
    // Only the friend, the outfit and the gender vary; the rest of the request is the same for the
    // refused and the accepted avatars.
    auto create = [&](std::string const& friend_id, std::vector<long long> outfit, std::string const& gender = "male") {
        return client->signed_call(aiko, "player_friend/create_new_data",
            { { "player_name", "Friend " + friend_id }, { "device_id", "SIMULATOR" }, { "portal_id", friend_id },
                { "portal_gender", gender }, { "portal_email", "aiko@example.test" }, { "player_skin", 2 },
                { "player_equip", list(outfit) } });
    };
    std::vector<long long> male(GameApi::DEFAULT_MALE_EQUIP.begin(), GameApi::DEFAULT_MALE_EQUIP.end());
    // Hair and eyebrows are there but no shirt or trousers. This is accepted further down, so
    // clothes are not required for a whole outfit.
    std::vector<long long> male_face { 10059, 10080, 10084, 10163 };
    // Before any avatar exists the answer has null data.
    EXPECT_EQ(
        client->signed_call(aiko, "player_friend/get_friend_data", { { "friend_id", "100003" } })["data"], nullptr);

    // The first three rows fail on who the friend is, the others on the outfit. 10090 and 10182
    // belong to the female defaults and 20001 has to be bought, so none of them may go on a free
    // male avatar.
    struct Refused {
        std::string friend_id;
        std::vector<long long> outfit;
        std::string gender;
        char const* error;
    } refused[] = {
        { "100001", male, "male", "cannot be made for oneself" },
        { "100002", male, "male", "is not a friend" },
        { "999999", male, "male", "is not a friend" },
        { "100003", {}, "male", "the outfit has no hair" },
        { "100003", { 10059, 10080, 10084 }, "male", "the outfit has no eyebrows" },
        { "100003", { 10059, 10080, 10084, 10090 }, "male", "cannot be chosen" },
        { "100003", { 10057, 10080, 10084, 10163, 10182 }, "male", "cannot be chosen" },
        { "100003", { 10059, 10080, 10084, 10163, 20001 }, "male", "cannot be chosen" },
    };
    // Checks the reason as well as the refusal, so a row that fails for some other cause does not
    // pass unnoticed.
    for (auto const& c : refused) {
        auto reply = create(c.friend_id, c.outfit, c.gender);
        EXPECT_FALSE(ok(reply)) << c.friend_id << " " << c.error;
        EXPECT_NE(reply.value("error", "").find(c.error), std::string::npos) << reply.dump();
    }
    EXPECT_EQ(zeny(aiko), balance) << "a refused avatar pays nothing";

    // Makes avatars for 200001 to 200004. The fourth is still made and counted, but with a count
    // of 4 it pays nothing, hence three rewards below.
    for (int i = 1; i <= 4; ++i) {
        auto reply = create("20000" + std::to_string(i), male);
        ASSERT_TRUE(ok(reply)) << reply.dump();
        EXPECT_EQ(reply["data"]["daily_create_count"], i);
    }
    EXPECT_EQ(zeny(aiko), balance + 3 * GameApi::FRIEND_AVATAR_REWARD);
    EXPECT_FALSE(ok(create("200001", male))) << "one avatar per friend";

    server->calendar.next_day();
    // On the new day the count starts at 1 again and the avatar pays, which makes four rewards for
    // five avatars.
    auto made = create("100003", male_face);
    ASSERT_TRUE(ok(made)) << made.dump();
    EXPECT_EQ(made["data"]["daily_create_count"], 1);
    EXPECT_EQ(zeny(aiko), balance + 4 * GameApi::FRIEND_AVATAR_REWARD);

    auto avatar = client->signed_call(aiko, "player_friend/get_friend_data", { { "friend_id", "100003" } })["data"];
    // The id returned on creation is the avatar's own player id, separate from the friend's social
    // id used to look it up.
    EXPECT_EQ(avatar["player_data"]["player_id"], made["data"]["id"]);
    EXPECT_EQ(avatar["player_data"]["skin"], 2);
    // Only the chosen items become rows; no default clothes are added to the four.
    EXPECT_EQ(avatar["player_wardrobe"].size(), 4u);
    // Nobody can open a session for an avatar made for a friend.
    EXPECT_FALSE(ok(client->call("game/start_session", { { "player_id", made["data"]["id"].get<std::string>() } })));
}

TEST_P(GameRulesTest, DeletingAnAccountRemovesEveryRowOfThePlayerAndNothingOfAnyoneElse)
{
    server->files().write("social/seed.json", R"({"app_id": "vexamo-desktop", "users": [
        {"id": "100001", "name": "Aiko", "friends": ["100002", "100003"]},
        {"id": "100002", "name": "Ben", "friends": ["100003"]}, {"id": "100003", "name": "Chika"}]})");
    // Replaces the back end so that the friendships just written apply, then fetches the client
    // that goes with it.
    server = std::make_unique<TestBackEnd>(*server);
    client = &server->client();
    std::vector<long long> male(GameApi::DEFAULT_MALE_EQUIP.begin(), GameApi::DEFAULT_MALE_EQUIP.end());
    // Returns the avatar's id as a number, the form the storage calls below take. The request id
    // contains the friend, so the kept answer can be looked up later as made-100003 or
    // made-100001.
    auto make_for = [&](GameClient::Session const& by, std::string const& friend_id) {
        auto made = client->signed_call(by, "player_friend/create_new_data",
            { { "player_name", "Friend " + friend_id }, { "device_id", "SIMULATOR" }, { "portal_id", friend_id },
                { "portal_gender", "male" }, { "portal_email", "" }, { "player_skin", 2 },
                { "player_equip", list(male) }, { "request_id", "made-" + friend_id } });
        EXPECT_TRUE(ok(made)) << made.dump();
        return std::stoll(made["data"]["id"].get<std::string>());
    };
    // Both players own the same kinds of rows, even a kept answer under the same request id.
    auto fill = [&](GameClient::Session const& session) {
        // The rating comes first because it pays for the rest: the starting 1050 would cover the
        // emoji at 1000 but not the item at 300 after it.
        ASSERT_TRUE(ok(client->signed_call(session, "player/rating_zeny", { { "request_id", "rate" } })));
        ASSERT_TRUE(ok(client->signed_call(session, "player_emoji/buy_emoji", { { "emoji_id", 13 } })));
        ASSERT_TRUE(ok(buy(session, 20001)));
    };
    auto aiko = client->login("100001");
    auto ben = client->login("100002", "male");
    fill(aiko);
    fill(ben);
    // Both make an avatar of Chika, and Ben also makes one of Aiko. Deleting by friend instead of
    // by owner would take Ben's avatars as well.
    auto aikos_avatar = make_for(aiko, "100003");
    auto bens_avatar = make_for(ben, "100003");
    auto bens_avatar_of_aiko = make_for(ben, "100001");
    auto photos = server->files().data() / "photos";
    // Photo folders carry the social id, not the player id that the database rows use.
    for (auto const* user : { "100001", "100002" }) {
        std::filesystem::create_directories(photos / user);
        std::ofstream(photos / user / "1.jpg") << "jpeg";
    }
    // Read after everything of Ben's is in place and before Aiko is deleted, to be compared whole
    // afterwards.
    auto before = data(ben);

    auto deleted = client->signed_call(aiko, "player/delete_player_data", {});
    ASSERT_TRUE(ok(deleted)) << deleted.dump();
    EXPECT_EQ(deleted["data"], nullptr);

    // Opens the same database a second time beside the running server, because the calls can no
    // longer show rows of a player who is gone.
    std::unique_ptr<vx::Storage> storage;
    if (m_postgres)
        storage = std::make_unique<vx::PostgresStorage>(m_postgres->url());
    else
        storage = std::make_unique<vx::SqliteStorage>(server->files().data() / "backend.sqlite");
    auto aiko_id = std::stoll(aiko.player_id);
    auto ben_id = std::stoll(ben.player_id);
    storage->read([&](vx::StorageTransaction& tx) {
        // The avatar Aiko made is a player with rows of its own, so it is checked the same way as
        // she is.
        for (auto id : { aiko_id, aikos_avatar }) {
            EXPECT_FALSE(tx.player(id)) << id;
            EXPECT_TRUE(tx.wardrobe(id).empty()) << id;
            EXPECT_TRUE(tx.emoji(id).empty()) << id;
        }
        EXPECT_TRUE(tx.friend_avatars(aiko_id).empty());
        EXPECT_FALSE(tx.session_player(aiko.session_id));
        EXPECT_FALSE(tx.paid_reply(aiko_id, "rate"));
        // Not only the answer under the shared id has to go, but also the one kept for making the
        // avatar.
        EXPECT_FALSE(tx.paid_reply(aiko_id, "made-100003"));

        // Compared as a list, so the order counts too: Chika's avatar was made first.
        EXPECT_EQ(tx.friend_avatars(ben_id), (std::vector<std::int64_t> { bens_avatar, bens_avatar_of_aiko }));
        for (auto id : { bens_avatar, bens_avatar_of_aiko }) {
            EXPECT_TRUE(tx.player(id)) << id;
            EXPECT_EQ(tx.wardrobe(id).size(), male.size()) << id;
        }
        EXPECT_EQ(tx.session_player(ben.session_id), ben_id);
        // Aiko had an answer under the same id rate, so this shows that answers are removed by
        // player and not by id alone.
        EXPECT_TRUE(tx.paid_reply(ben_id, "rate"));
        EXPECT_TRUE(tx.paid_reply(ben_id, "made-100001"));
    });
    EXPECT_EQ(data(ben), before) << "Ben's own player, wardrobe and emojis are as they were";
    EXPECT_FALSE(std::filesystem::exists(photos / "100001"));
    EXPECT_TRUE(std::filesystem::exists(photos / "100002" / "1.jpg"));

    // The old session and social token open nothing; Ben's still do.
    EXPECT_FALSE(ok(client->signed_call(aiko, "player/get_player_data", {})));
    auto exists = [&](std::string const& portal_id, std::string const& token) {
        return client->call("player/check_player_exists",
            { { "portal", "facebook" }, { "portal_id", portal_id }, { "access_token", token } });
    };
    // Ben's call below differs only in user and token, so its success shows that the refusal is
    // tied to Aiko's old token.
    EXPECT_NE(
        exists("100001", aiko.access_token).value("error", "").find("not a valid social sign-in"), std::string::npos);
    EXPECT_EQ(exists("100002", ben.access_token)["data"], ben.player_id);

    // Signing in again starts a new player; for Ben, the avatar he made for her still stands.
    EXPECT_EQ(exists("100001", client->sign_in("100001"))["data"], "-1");
    auto again = client->login("100001");
    EXPECT_NE(again.player_id, aiko.player_id);
    auto fresh = data(again)["player_data"];
    EXPECT_EQ(fresh["status"], "pending");
    EXPECT_EQ(fresh["zeny"], GameApi::STARTING_ZENY + again.login_reward);
    auto seen_by_ben = client->signed_call(ben, "player_friend/get_friend_data", { { "friend_id", "100001" } });
    // The lookup gives Ben the avatar he made, not the player Aiko has just started.
    EXPECT_EQ(seen_by_ben["data"]["player_data"]["player_id"], std::to_string(bens_avatar_of_aiko));
}

// Runs outside the fixture because it needs PostgreSQL, whose database can be dropped while the
// server is running.
TEST(GameRulesStorageTest, ACallWhoseDatabaseIsGoneGetsTheRefusalEnvelope)
{
    if (auto why = TestPostgres::unavailable(); !why.empty())
        GTEST_SKIP() << why;
    TestPostgres database;
    TestBackEnd server(database.url());
    auto session = server.client().login("100001");
    // Dropped only after the login, so the session and token were good and the missing database is
    // all that can fail the calls.
    database.drop();
    // One signed and one unsigned call, since both kinds must answer with the envelope instead of
    // breaking off.
    for (auto const& reply : { server.client().signed_call(session, "player/get_player_data", {}),
             server.client().call("player/check_player_exists",
                 { { "portal", "facebook" }, { "portal_id", "100001" }, { "access_token", session.access_token } }) }) {
        EXPECT_EQ(reply["status"], false) << reply.dump();
        EXPECT_EQ(reply["error"], "internal error") << reply.dump();
    }
}

// The last argument uses the database name as the test's suffix, as in /sqlite instead of /0. Such
// names may hold only letters, digits and underscores, which a new value has to respect.
INSTANTIATE_TEST_SUITE_P(
    Databases, GameRulesTest, ::testing::Values("sqlite", "postgresql"), [](auto const& test) { return test.param; });

}
