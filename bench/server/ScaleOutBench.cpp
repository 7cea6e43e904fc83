// Signed calls per second through real server processes: one on SQLite, and one, two and four on
// one PostgreSQL, in the same run. CLIENTS threads, each with its own player, spread over the
// processes, each making CALLS_PER_CLIENT signed calls, four player reads to one skin change.
// Starts its own throwaway PostgreSQL (scripts/test-postgres.sh) and stops it at the end.

#include "GameClient.h"
#include "ServerProcess.h"
#include "TestContent.h"
#include "TestPostgres.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

namespace {

constexpr int CLIENTS = 8;
constexpr int CALLS_PER_CLIENT = 1000;

std::string const POSTGRES_SCRIPT = VX_TEST_POSTGRES_SCRIPT;
std::string const POSTGRES_STATE = VX_TEST_POSTGRES_STATE;

void run_calls(benchmark::State& state, bool postgres)
{
    auto process_count = static_cast<std::size_t>(state.range(0));
    if (postgres && !TestPostgres::unavailable().empty()) {
        state.SkipWithError(TestPostgres::unavailable().c_str());
        return;
    }
    TestContent files;
    std::vector<std::string> users;
    for (std::size_t c = 0; c < CLIENTS; ++c)
        users.push_back("5000" + std::to_string(c));
    files.write_social_users(users);
    std::optional<TestPostgres> database;
    std::vector<std::string> arguments { "--session-key", (files.root() / "session.key").string(), "--store-key",
        (files.root() / "store.key").string() };
    if (postgres) {
        database.emplace();
        arguments.insert(arguments.end(), { "--database", database->url() });
    }
    std::vector<std::unique_ptr<ServerProcess>> servers;
    for (std::size_t i = 0; i < process_count; ++i) {
        servers.push_back(std::make_unique<ServerProcess>(
            files.content(), files.root() / ("data-" + std::to_string(postgres ? i : 0)), arguments));
    }

    std::vector<double> latencies;
    for (auto _ : state) {
        std::vector<std::vector<double>> per_client(CLIENTS);
        std::vector<std::thread> threads;
        auto start = std::chrono::steady_clock::now();
        for (std::size_t c = 0; c < CLIENTS; ++c) {
            threads.emplace_back([&, c] {
                GameClient client(servers[c % servers.size()]->base_url());
                auto session = client.login("5000" + std::to_string(c), "male");
                auto& own = per_client[c];
                own.reserve(CALLS_PER_CLIENT);
                for (int i = 0; i < CALLS_PER_CLIENT; ++i) {
                    bool write = i % 5 == 4;
                    auto begin = std::chrono::steady_clock::now();
                    auto reply = write
                        ? client.signed_call(session, "player_wardrobe/change_skin", { { "skin_id", 1 + i % 5 } })
                        : client.signed_call(session, "player/get_player_data", {});
                    own.push_back(
                        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
                    if (!reply.value("status", false))
                        std::abort();
                }
            });
        }
        for (auto& thread : threads)
            thread.join();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (auto& own : per_client)
            latencies.insert(latencies.end(), own.begin(), own.end());
    }
    std::sort(latencies.begin(), latencies.end());
    state.SetItemsProcessed(static_cast<std::int64_t>(latencies.size()));
    state.counters["p50_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
}

void BM_SqliteProcesses(benchmark::State& state)
{
    run_calls(state, false);
}

void BM_PostgresProcesses(benchmark::State& state)
{
    run_calls(state, true);
}

BENCHMARK(BM_SqliteProcesses)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostgresProcesses)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The database lives for the whole run: started before the first benchmark, stopped after the last.
struct ThrowawayPostgres {
    // Synced to disk like the SQLite store, so the figures compare like with like.
    ThrowawayPostgres()
    {
        std::system(("VX_TEST_POSTGRES_FSYNC=on " + POSTGRES_SCRIPT + " start " + POSTGRES_STATE + " >&2").c_str());
    }
    ~ThrowawayPostgres() { std::system((POSTGRES_SCRIPT + " stop " + POSTGRES_STATE).c_str()); }
} const THROWAWAY_POSTGRES;

}
