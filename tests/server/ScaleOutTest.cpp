#include "GameClient.h"
#include "TestDeployment.h"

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
        if (auto why = TestDeployment::unavailable(GetParam()); !why.empty())
            GTEST_SKIP() << why;
        deployment.emplace(GetParam());
    }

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

    ASSERT_TRUE(ok(two.signed_call(session, "player_emoji/buy_emoji", { { "emoji_id", 12 } })));
    auto data = one.signed_call(session, "player/get_player_data", {})["data"];
    EXPECT_EQ(data["player_data"]["zeny"], 1050 - 300);
    EXPECT_EQ(data["player_emoji"].size(), 1u);

    first->signal(SIGTERM);
    first->wait();
    first = deployment->start("a");
    GameClient restarted(first->base_url());
    EXPECT_TRUE(ok(restarted.signed_call(session, "player/get_player_data", {})));

    // A new session opened anywhere replaces the old one everywhere.
    auto replacement = two.start_session(session.player_id);
    auto refused = restarted.signed_call(session, "player/get_player_data", {});
    EXPECT_EQ(refused["error"], "unknown session");
    EXPECT_EQ(replacement.login_reward, 0);
    EXPECT_TRUE(ok(restarted.signed_call(replacement, "player/get_player_data", {})));
}

TEST_P(ScaleOutTest, TheLastCoinsGoToExactlyOneOfTheCallsSpreadOverTwoProcesses)
{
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
    std::vector<Purchase> const race {
        { "player_wardrobe/buy_wardrobe", { { "equip_id", 20001 }, { "isPlayer", 1 } }, 300 },
        { "player_emoji/buy_emoji", { { "emoji_id", 12 } }, 300 },
        { "player_wardrobe/buy_wardrobe", { { "equip_id", 10059 }, { "isPlayer", 1 } }, 200 },
        { "player_wardrobe/buy_wardrobe", { { "equip_id", 20004 }, { "isPlayer", 0 } }, 150 },
    };
    std::vector<GameClient::Session> players;
    for (int i = 0; i < 4; ++i) {
        auto session = setup.login("40000" + std::to_string(i), "male");
        for (auto equip : { 20002, 20007 }) {
            ASSERT_TRUE(ok(setup.signed_call(
                session, "player_wardrobe/buy_wardrobe", { { "equip_id", equip }, { "isPlayer", 1 } })));
        }
        players.push_back(session);
    }

    std::map<std::string, std::vector<long long>> won;
    std::mutex mutex;
    std::latch start(static_cast<std::ptrdiff_t>(players.size() * race.size()));
    std::vector<std::thread> threads;
    for (auto const& session : players) {
        for (std::size_t i = 0; i < race.size(); ++i) {
            threads.emplace_back([&, session, i] {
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
        ASSERT_EQ(won[session.player_id].size(), 1u) << session.player_id;
        auto zeny = check.signed_call(session, "player/get_player_data", {})["data"]["player_data"]["zeny"];
        EXPECT_EQ(zeny, 300 - won[session.player_id].front()) << session.player_id;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Databases, ScaleOutTest, ::testing::Values("sqlite", "postgresql"), [](auto const& test) { return test.param; });

}
