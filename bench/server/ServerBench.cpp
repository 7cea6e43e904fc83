// Signed calls per second through the whole back end over loopback, with latency percentiles,
// from a bounded load generator: CLIENTS threads, each with its own player and connection,
// each making CALLS_PER_CLIENT signed calls (reads of the player data and wardrobe changes).

#include "server/BackEnd.h"
#include "server/SystemCalendar.h"

#include "platform/codec/Amf3.h"
#include "platform/codec/Base64.h"
#include "platform/codec/Hmac.h"
#include "platform/core/SystemClock.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
constexpr int CALLS_PER_CLIENT = 2000;

std::string escape(std::string const& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

struct Session {
    std::string player_id;
    std::string session_id;
    std::string secret;
};

std::string signed_body(Session const& session, std::vector<std::pair<std::string, std::string>> params)
{
    vx::Amf3Value::Object object;
    for (auto const& [name, value] : params)
        object.members.emplace_back(name, value);
    object.members.emplace_back("player_id", session.player_id);
    object.members.emplace_back("session_id", session.session_id);
    auto hashstr = vx::Base64::encode(vx::Amf3::encode(object));
    params.emplace_back("player_id", session.player_id);
    params.emplace_back("session_id", session.session_id);
    params.emplace_back("hashstr", hashstr);
    params.emplace_back("hash", vx::Hmac::sha1_hex(session.secret, hashstr));
    std::string body;
    for (auto const& [name, value] : params)
        body += (body.empty() ? "" : "&") + escape(name) + "=" + escape(value);
    return body;
}

Session login(httplib::Client& http, int index)
{
    auto post = [&](char const* path, std::string const& body) {
        auto reply = http.Post(path, body, "application/x-www-form-urlencoded");
        return nlohmann::json::parse(reply->body)["data"];
    };
    auto id = std::to_string(500000 + index);
    std::string player = post("/game/player/create_new_data",
        "player_name=Bench&device_id=SIMULATOR&portal_id=" + id + "&portal_gender=male&portal_email=b%40example.test");
    auto session = post("/game/game/start_session", "player_id=" + player);
    return { player, session["session_id"], session["hash_secret"] };
}

void BM_SignedCalls(benchmark::State& state)
{
    auto clients = static_cast<int>(state.range(0));
    char pattern[] = "/tmp/vx-bench-XXXXXX";
    fs::path root = mkdtemp(pattern);
    vx::ServerOptions options;
    options.content = fs::path(VX_SOURCE_DIR) / "tests/fixtures/server/content";
    options.data = root / "data";
    options.seed = options.content / "social/seed.json";
    vx::SystemCalendar calendar;
    vx::SystemClock clock;
    vx::BackEnd backend(options, calendar, clock);
    backend.start();
    auto address = backend.base_url().substr(0, backend.base_url().size() - 1);

    std::vector<double> latencies;
    for (auto _ : state) {
        std::vector<std::vector<double>> per_client(static_cast<std::size_t>(clients));
        std::vector<std::thread> threads;
        auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&, c] {
                httplib::Client http(address);
                auto session = login(http, c);
                auto& own = per_client[static_cast<std::size_t>(c)];
                own.reserve(CALLS_PER_CLIENT);
                for (int i = 0; i < CALLS_PER_CLIENT; ++i) {
                    // Four reads to one write, as a menu session does.
                    bool write = i % 5 == 4;
                    auto body = write ? signed_body(session, { { "skin_id", std::to_string(1 + i % 5) } })
                                      : signed_body(session, {});
                    auto begin = std::chrono::steady_clock::now();
                    auto reply = http.Post(write ? "/game/player_wardrobe/change_skin" : "/game/player/get_player_data",
                        body, "application/x-www-form-urlencoded");
                    own.push_back(
                        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
                    if (!reply || reply->body.find("\"status\":true") == std::string::npos)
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
    backend.stop();
    fs::remove_all(root);
}

BENCHMARK(BM_SignedCalls)->Arg(1)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}
