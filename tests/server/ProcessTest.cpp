/*
 * Runs the server as a real child process and judges it from outside, by its first output line,
 * its exit status and its replies. The first tests cover a clean stop on a signal and a failed
 * start. The last one puts two processes on one database under load, kills both with SIGKILL,
 * restarts one and compares the stored state with what the clients were told. The load threads
 * share an Acknowledged record and a call counter, and they end only when their server stops
 * answering or they find no shirt to change.
 */
#include "GameClient.h"
#include "ServerProcess.h"
#include "TestContent.h"
#include "TestDeployment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <mutex>
#include <set>
#include <sys/wait.h>
#include <thread>

namespace {

TEST(ProcessTest, SaysWhereItListensAndStopsCleanlyOnSignals)
{
    TestContent files;
    // Both rounds use the same files and both expect "-1", so neither the sign-in nor the question
    // may leave a player behind for the second round.
    for (int number : { SIGTERM, SIGINT }) {
        ServerProcess server(files.content(), files.data());
        ASSERT_EQ(server.first_line().rfind("listening http://127.0.0.1:", 0), 0u) << server.first_line();
        GameClient client(server.base_url());
        EXPECT_EQ(client.call("player/check_player_exists",
                      { { "portal", "facebook" }, { "portal_id", "100003" },
                          { "access_token", client.sign_in("100003") } })["data"],
            "-1");
        server.signal(number);
        int status = server.wait();
        // WIFEXITED holds only for a process that exited by itself; one that died from the
        // signal's default action fails here even though it did stop.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << number;
    }
}

TEST(ProcessTest, ADatabaseItCannotUseStopsItAtStartWithAFailure)
{
    TestContent files;
    // Each case is an option and its value, passed on as extra arguments. The value, arguments[1],
    // labels a failure.
    std::vector<std::vector<std::string>> const cases {
        { "--database", "mysql://db/vexamo" },
        { "--database", "postgresql://vexamo:secret@/vexamo?host=/nonexistent-vx-folder" },
        { "--session-key", (files.root() / "no-such-folder" / "session.key").string() },
    };
    for (auto const& arguments : cases) {
        ServerProcess server(files.content(), files.data(), arguments);
        // An empty first line means that the process ended without ever announcing an address.
        EXPECT_EQ(server.first_line(), "") << arguments[1];
        int status = server.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << arguments[1];
    }
}

// Prices and types of the fixture items the load buys and wears.
std::map<long long, long long> const PRICES { { 20001, 300 }, { 20004, 150 }, { 10059, 200 }, { 20002, 500 },
    { 20003, 1200 }, { 20007, 250 } };
// Every priced item needs its type here too, since the final check looks up whatever is worn with
// at(), which throws on an unknown id. Items without a price, such as 10057, count as free in that
// check.
std::map<long long, std::string> const TYPES { { 10057, "hair" }, { 10080, "eyes" }, { 10084, "mouth" },
    { 10163, "eyebrows" }, { 10180, "top-inner" }, { 10181, "bot-inner" }, { 20001, "top-outer" }, { 20004, "shoes" },
    { 10059, "hair" }, { 20002, "hat" }, { 20003, "divingsuit" }, { 20007, "top-inner" } };
constexpr long long EMOJI_PRICE = 300; // emoji 12

// What the clients saw succeed, keyed by player id. The load threads write under the mutex; the
// test reads without it, but only after joining them.
struct Acknowledged {
    std::mutex mutex;
    std::map<std::string, std::set<long long>> items;
    std::map<std::string, bool> emoji;
};

// One player's endless round of buying, rating and changing shirts, until the server goes away.
void load(std::string const& base_url, GameClient::Session session, Acknowledged& acked, std::atomic<int>& calls)
{
    GameClient client(base_url);
    // Counts each reply that has a status, refused or not, so the counter measures progress and
    // not success. A reply without one is taken as the server being gone, and the exception ends
    // the round.
    auto ok = [&](nlohmann::json const& reply) {
        if (!reply.contains("status"))
            throw std::runtime_error("no reply");
        ++calls;
        return reply["status"] == true;
    };
    try {
        // The rating reward makes the whole list affordable: the six items cost 2600 and the emoji
        // 300, while the starting 1050 plus 2000 gives 3050.
        ok(client.signed_call(session, "player/rating_zeny", {}));
        for (auto [id, price] : PRICES) {
            // A purchase is noted only after its reply has arrived. One that was committed just
            // before the kill but never answered stays out of the record, and the final check
            // allows for that.
            if (ok(client.signed_call(session, "player_wardrobe/buy_wardrobe",
                    { { "equip_id", static_cast<std::int64_t>(id) }, { "isPlayer", 1 } }))) {
                std::lock_guard lock(acked.mutex);
                acked.items[session.player_id].insert(id);
            }
        }
        if (ok(client.signed_call(session, "player_emoji/buy_emoji", { { "emoji_id", 12 } }))) {
            std::lock_guard lock(acked.mutex);
            acked.emoji[session.player_id] = true;
        }
        auto data = client.signed_call(session, "player/get_player_data", {})["data"];
        std::vector<long long> shirts;
        for (auto const& row : data["player_wardrobe"]) {
            // Both ids are of type top-inner, so wearing one has to take the other off.
            if (row["equip_id"] == 10180 || row["equip_id"] == 20007)
                shirts.push_back(row["player_wardrobe_id"]);
        }
        // Without this, an empty list, as when the reply brought no data, would make the modulo
        // below divide by zero.
        if (shirts.empty())
            return;
        // The only way out is the exception from ok(). With two shirts the index goes 0, 1, 0, 1,
        // so the calls keep changing what is worn.
        for (std::size_t i = 0;; ++i) {
            ok(client.signed_call(session, "player_wardrobe/equip_wardrobe",
                { { "player_wardrobe_id", static_cast<std::int64_t>(shirts[i % shirts.size()]) } }));
        }
    } catch (std::exception const&) {
        // The server was killed; the round ends here.
    }
}

// The parameter names the database and decides both whether the test can run and what the
// deployment uses.
class KilledProcessTest : public ::testing::TestWithParam<std::string> { };

// Two processes on one database take the load; one is killed in the thick of it while the other
// goes on, then the other too.
TEST_P(KilledProcessTest, KilledUnderLoadItLosesNoCommittedChangeAndLeavesNoHalfPurchase)
{
    if (auto why = TestPostgres::unavailable(GetParam()); !why.empty())
        GTEST_SKIP() << why;
    TestDeployment deployment(GetParam());
    constexpr int PLAYERS = 8;
    auto social_id = [](int i) { return "30000" + std::to_string(i); };
    std::vector<std::string> users;
    for (int i = 0; i < PLAYERS; ++i)
        users.push_back(social_id(i));
    deployment.files().write_social_users(users);
    std::array<std::unique_ptr<ServerProcess>, 2> servers { deployment.start("a"), deployment.start("b") };
    GameClient setup(servers[0]->base_url());
    std::vector<GameClient::Session> players;
    for (int i = 0; i < PLAYERS; ++i)
        players.push_back(setup.login(social_id(i), "male"));

    Acknowledged acked;
    std::atomic<int> calls { 0 };
    std::vector<std::thread> threads;
    // Even players use the first server and odd ones the second, four each. std::thread copies its
    // arguments, so the shared record and counter need std::ref, and both must outlive the joins
    // below.
    for (std::size_t i = 0; i < players.size(); ++i)
        threads.emplace_back(load, servers[i % 2]->base_url(), players[i], std::ref(acked), std::ref(calls));
    // Killed in the thick of it: some purchases are through, most are still to come or under way.
    int calls_before_kill = 0;
    for (auto& server : servers) {
        // The counter runs across both servers, so the first kill waits for 40 calls and the
        // second for 80 in total. Before changing shirts a player makes 8 counted calls, 64 for
        // all players, so the first kill can fall among the purchases.
        calls_before_kill += 40;
        // A load that stalls fails here instead of hanging until the test's timeout; the kill
        // still comes, so the load's threads end and are joined.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (calls < calls_before_kill && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // This has to be EXPECT: an ASSERT would return and destroy threads that are still
        // joinable, which terminates the program.
        EXPECT_GE(calls, calls_before_kill) << "the load stopped before the kill";
        server->signal(SIGKILL);
        server->wait();
    }
    for (auto& thread : threads)
        thread.join();

    auto server = deployment.start("a");
    GameClient client(server->base_url());
    for (int i = 0; i < PLAYERS; ++i) {
        auto const& player = players[static_cast<std::size_t>(i)];
        // The sign-in, kept in the database, outlives the kill.
        auto session = client.start_session(player.player_id, player.access_token);
        auto data = client.signed_call(session, "player/get_player_data", {})["data"];
        auto const& profile = data["player_data"];
        long long spent = data["player_emoji"].empty() ? 0 : EMOJI_PRICE;
        std::map<std::string, int> worn_per_type;
        std::set<long long> owned;
        for (auto const& row : data["player_wardrobe"]) {
            owned.insert(row["equip_id"].get<long long>());
            // Adds up rows, not distinct ids, so an item stored twice is charged twice.
            spent += PRICES.contains(row["equip_id"]) ? PRICES.at(row["equip_id"]) : 0;
            // Status 1 marks an item that is not worn; any other value counts as worn.
            if (row["status"] != 1)
                ++worn_per_type[TYPES.at(row["equip_id"])];
        }
        // The session just opened can bring a login reward of its own, so it is added. A rated
        // player who bought everything and got no reward must have 3050 - 2900 = 150 left. Money
        // taken without the item, or an item without the payment, breaks the equality.
        long long earned = 1050 + (profile["rated"] == 1 ? 2000 : 0) + session.login_reward;
        EXPECT_EQ(profile["zeny"].get<long long>(), earned - spent) << player.player_id;
        // Checked in one direction only: what was acknowledged must be there, but more may be
        // owned.
        for (auto id : acked.items[player.player_id])
            EXPECT_TRUE(owned.contains(id)) << player.player_id << " lost " << id;
        if (acked.emoji[player.player_id]) {
            EXPECT_FALSE(data["player_emoji"].empty()) << player.player_id;
        }
        // A change of shirts cut in half would show up here as 10180 and 20007 both worn, a count
        // of 2 for top-inner.
        for (auto const& [type, count] : worn_per_type)
            EXPECT_EQ(count, 1) << player.player_id << " wears " << count << " of " << type;
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, KilledProcessTest, ::testing::Values("sqlite", "postgresql"),
    [](auto const& test) { return test.param; });

}
