/*
 * Starts two server processes on one database and checks that they act as one server. Sessions,
 * coins, receipts and sign-in steps are created through one process and used through the other, in
 * sequence or in a race. The racing tests hold their threads at a latch, join them, and only then
 * compare the replies with the stored balance. Each test runs once for each database in the list
 * at the end.
 */
#include "GameClient.h"
#include "TestDeployment.h"

#include "platform/codec/FormEncoding.h"
#include "platform/codec/Tokens.h"

#include <gtest/gtest.h>

#include <csignal>
#include <latch>
#include <map>
#include <thread>

namespace {

class ScaleOutTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the tests can use deployment
        // without checking that it is set.
        if (auto why = TestPostgres::unavailable(GetParam()); !why.empty())
            GTEST_SKIP() << why;
        deployment.emplace(GetParam());
    }

    // A reply object without a status counts as refused.
    static bool ok(nlohmann::json const& reply) { return reply.value("status", false); }

    std::optional<TestDeployment> deployment;
};

TEST_P(ScaleOutTest, ASessionOpenedThroughOneProcessServesOnAnotherAndOutlivesARestart)
{
    auto first = deployment->start("a");
    auto second = deployment->start("b");
    GameClient one(first->base_url());
    GameClient two(second->base_url());
    auto session = one.login("100001");
    ASSERT_FALSE(session.session_id.empty());

    // Bought through the second process and read back through the first, so a balance or session
    // held only in one process's memory would fail here.
    ASSERT_TRUE(ok(two.signed_call(session, "player_emoji/buy_emoji", { { "emoji_id", 12 } })));
    auto data = one.signed_call(session, "player/get_player_data", {})["data"];
    EXPECT_EQ(data["player_data"]["zeny"], 1050 - 300);
    EXPECT_EQ(data["player_emoji"].size(), 1u);

    first->signal(SIGTERM);
    // The old process must be gone before its successor starts under the same name.
    first->wait();
    first = deployment->start("a");
    // The restarted process gets a fresh client built from its own base URL, while the session is
    // still the one from before the restart.
    GameClient restarted(first->base_url());
    EXPECT_TRUE(ok(restarted.signed_call(session, "player/get_player_data", {})));

    // A new session opened anywhere replaces the old one everywhere.
    auto replacement = two.start_session(session.player_id, session.access_token);
    auto refused = restarted.signed_call(session, "player/get_player_data", {});
    EXPECT_EQ(refused["error"], "unknown session");
    // Opening a second session right after the first must not bring a login reward.
    EXPECT_EQ(replacement.login_reward, 0);
    EXPECT_TRUE(ok(restarted.signed_call(replacement, "player/get_player_data", {})));
}

TEST_P(ScaleOutTest, TheLastCoinsGoToExactlyOneOfTheCallsSpreadOverTwoProcesses)
{
    deployment->files().write_social_users({ "400000", "400001", "400002", "400003" });
    auto first = deployment->start("a");
    auto second = deployment->start("b");
    std::array<std::string, 2> urls { first->base_url(), second->base_url() };
    GameClient setup(urls[0]);
    // Each player is brought down to 300 coins; any two of the racing purchases cost more.
    struct Purchase {
        char const* endpoint;
        GameClient::Params params;
        long long price;
    };
    // Each purchase fits into 300 coins on its own, but even the two cheapest together cost 200 +
    // 150 = 350. So exactly one can succeed for each player.
    std::vector<Purchase> const race {
        { "player_wardrobe/buy_wardrobe", { { "equip_id", 20001 }, { "isPlayer", 1 } }, 300 },
        { "player_emoji/buy_emoji", { { "emoji_id", 12 } }, 300 },
        { "player_wardrobe/buy_wardrobe", { { "equip_id", 10059 }, { "isPlayer", 1 } }, 200 },
        { "player_wardrobe/buy_wardrobe", { { "equip_id", 20004 }, { "isPlayer", 0 } }, 150 },
    };
    std::vector<GameClient::Session> players;
    for (int i = 0; i < 4; ++i) {
        auto session = setup.login("40000" + std::to_string(i), "male");
        // These cost 500 and 250, which takes the starting 1050 down to 300.
        for (auto equip : { 20002, 20007 }) {
            ASSERT_TRUE(ok(setup.signed_call(
                session, "player_wardrobe/buy_wardrobe", { { "equip_id", equip }, { "isPlayer", 1 } })));
        }
        players.push_back(session);
    }

    std::map<std::string, std::vector<long long>> won;
    std::mutex mutex;
    // Four players times four purchases make 16. The count has to match the number of threads
    // started below: with fewer threads, they would all wait forever.
    std::latch start(static_cast<std::ptrdiff_t>(players.size() * race.size()));
    std::vector<std::thread> threads;
    for (auto const& session : players) {
        for (std::size_t i = 0; i < race.size(); ++i) {
            // session and i are copied because the loops move on while the thread runs. Everything
            // else is captured by reference and lives until the joins.
            threads.emplace_back([&, session, i] {
                // Purchases 0 and 2 go to the first process, 1 and 3 to the second, so each
                // player's calls compete both inside one process and between the two.
                GameClient client(urls[i % 2]);
                start.arrive_and_wait();
                if (ok(client.signed_call(session, race[i].endpoint, race[i].params))) {
                    std::lock_guard lock(mutex);
                    won[session.player_id].push_back(race[i].price);
                }
            });
        }
    }
    for (auto& thread : threads)
        thread.join();

    GameClient check(urls[1]);
    for (auto const& session : players) {
        // A player without any success gets an empty list from the lookup and stops the test here,
        // before front() is called on it.
        ASSERT_EQ(won[session.player_id].size(), 1u) << session.player_id;
        auto zeny = check.signed_call(session, "player/get_player_data", {})["data"]["player_data"]["zeny"];
        // The balance must fit the purchase that won: 0 left after one for 300, 100 after 200, 150
        // after 150.
        EXPECT_EQ(zeny, 300 - won[session.player_id].front()) << session.player_id;
    }
}

TEST_P(ScaleOutTest, OneReceiptRedeemedThroughTwoProcessesAtOncePaysOnce)
{
    auto first = deployment->start("a");
    auto second = deployment->start("b");
    std::array<std::string, 2> urls { first->base_url(), second->base_url() };
    GameClient setup(urls[0]);
    auto session = setup.login("100001");
    // Sold by one process, redeemed through both: they share the store's key.
    auto receipt = GameClient(urls[1]).store_purchase("coins_500", session.player_id).value("receipt", "");
    ASSERT_FALSE(receipt.empty());

    constexpr int REDEEMERS = 8;
    // Sized in advance so that each thread writes only its own element, which needs no lock.
    std::vector<nlohmann::json> answers(REDEEMERS);
    std::latch start(REDEEMERS);
    std::vector<std::thread> threads;
    for (int i = 0; i < REDEEMERS; ++i) {
        threads.emplace_back([&, i] {
            GameClient client(urls[static_cast<std::size_t>(i % 2)]);
            start.arrive_and_wait();
            answers[static_cast<std::size_t>(i)] = client.redeem(session, receipt);
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Redeeming again is not an error: all eight calls must succeed with the same answer, and only
    // the balance below tells whether the coins were paid once.
    for (auto const& answer : answers) {
        ASSERT_TRUE(ok(answer)) << answer.dump();
        EXPECT_EQ(answer, answers.front());
    }
    auto zeny = setup.signed_call(session, "player/get_player_data", {})["data"]["player_data"]["zeny"];
    // One payment gives 1550; eight would give 5050.
    EXPECT_EQ(zeny, 1050 + 500);
}

// The text after marker up to the first of the end characters.
std::string after(std::string const& text, std::string const& marker, char const* end)
{
    // With the marker "?code=" and the end "&", the text "/callback?code=abc&state=s1" gives
    // "abc". A missing marker gives an empty string.
    auto at = text.find(marker);
    if (at == std::string::npos)
        return {};
    at += marker.size();
    // When no end character follows, the count becomes huge and substr stops at the end of the
    // text.
    return text.substr(at, text.find_first_of(end, at) - at);
}

TEST_P(ScaleOutTest, ASignInBegunOnOneProcessFinishesOnAnother)
{
    auto first = deployment->start("a");
    auto second = deployment->start("b");
    GameClient one(first->base_url());
    GameClient two(second->base_url());
    auto& a = one.http();
    auto& b = two.http();
    std::string const redirect = "http://127.0.0.1:45678/callback";
    // PKCE asks for a verifier of 43 to 128 characters. The first request carries only its S256
    // challenge; the verifier itself is sent with the code exchange.
    std::string const verifier(50, 'v');

    auto page = a.Get(("/social/oauth/authorize?response_type=code&client_id=vexamo-desktop&redirect_uri="
        + vx::FormEncoding::escape(redirect) + "&scope=user_friends&state=s1&code_challenge="
        + vx::Tokens::pkce_challenge(verifier) + "&code_challenge_method=S256")
                          .c_str());
    ASSERT_TRUE(page && page->status == 200);
    // The request id comes from the page served by the first process and is posted to the second,
    // which has to recognise it.
    auto form = vx::FormEncoding::encode({ { "request", after(page->body, "name=\"request\" value=\"", "\"") },
        { "user", "100001" }, { "permission", "user_friends" }, { "decision", "allow" } });
    auto decided = b.Post("/social/oauth/authorize", form, "application/x-www-form-urlencoded");
    ASSERT_TRUE(decided && decided->status == 302);
    // The code is issued by the second process and exchanged at the first.
    auto code = after(decided->get_header_value("Location"), "?code=", "&");
    // The one-time form id is spent everywhere once used.
    auto replayed = a.Post("/social/oauth/authorize", form, "application/x-www-form-urlencoded");
    EXPECT_TRUE(replayed && replayed->status == 400);

    auto exchange = vx::FormEncoding::encode({ { "grant_type", "authorization_code" }, { "code", code },
        { "redirect_uri", redirect }, { "client_id", "vexamo-desktop" }, { "code_verifier", verifier } });
    auto token = a.Post("/social/oauth/token", exchange, "application/x-www-form-urlencoded");
    ASSERT_TRUE(token && token->status == 200) << (token ? token->body : "no reply");
    // A code works once: the same exchange must fail even at the process that did not perform the
    // first one.
    auto again = b.Post("/social/oauth/token", exchange, "application/x-www-form-urlencoded");
    EXPECT_TRUE(again && again->status == 400);

    httplib::Headers bearer { { "Authorization",
        "Bearer " + nlohmann::json::parse(token->body)["access_token"].get<std::string>() } };
    // The token was issued by the first process, and the second must accept it and name the same
    // user.
    auto me = b.Get("/social/me", bearer);
    ASSERT_TRUE(me && me->status == 200);
    EXPECT_EQ(nlohmann::json::parse(me->body)["id"], "100001");
}

INSTANTIATE_TEST_SUITE_P(
    Databases, ScaleOutTest, ::testing::Values("sqlite", "postgresql"), [](auto const& test) { return test.param; });

}
