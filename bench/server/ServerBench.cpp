// The HTTP layer under load, through real vexamo-server processes over loopback: signed calls on
// kept-alive connections, and signed calls of 50 clients while 10,000 other connections sit idle
// or trickle. Each benchmark runs on this build's server and, when VX_BENCH_BASE_SERVER names
// another build of the program (an older one, say), on that one too, side by side in one run.

#include "GameClient.h"
#include "ServerProcess.h"
#include "TestContent.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

constexpr int KEPT_ALIVE_CALLS = 2000;
constexpr int CALLING_CLIENTS = 50;
constexpr int CALLS_BESIDE_HELD = 200;
constexpr int HELD_CONNECTIONS = 10000;
constexpr int HELD_ADDRESSES = 20;
// How often the holder looks over its connections; each trickling one sends a byte every tenth look.
constexpr auto HOLD_STEP = std::chrono::milliseconds(100);
// Connections the server closed are opened again, this many per look at most.
constexpr int REOPENED_PER_STEP = 1000;

struct Program {
    std::string name;
    std::string path;
};

// A server on a fresh copy of the fixture content whose social users are the given ones.
struct Deployment {
    explicit Deployment(Program const& program, int users)
    {
        std::vector<std::string> ids;
        for (int i = 0; i < users; ++i)
            ids.push_back(user(i));
        files.write_social_users(ids);
        server = std::make_unique<ServerProcess>(files.content(), files.data(),
            std::vector<std::string> { "--session-key", (files.root() / "session.key").string() }, program.path);
    }
    static std::string user(int index) { return std::to_string(700000 + index); }

    TestContent files;
    std::unique_ptr<ServerProcess> server;
};

// Four reads to one write, as a menu session does; true when the server answered the call.
bool one_call(GameClient& client, GameClient::Session const& session, int i)
{
    auto reply = i % 5 == 4 ? client.signed_call(session, "player_wardrobe/change_skin", { { "skin_id", 1 + i % 5 } })
                            : client.signed_call(session, "player/get_player_data", {});
    return reply.value("status", false);
}

GameClient kept_alive_client(std::string const& base_url)
{
    GameClient client(base_url);
    client.http().set_keep_alive(true);
    // As libcurl does, and the app with it: else a body written apart from its head waits for
    // the server's delayed acknowledgement, 40 ms a call.
    client.http().set_tcp_nodelay(true);
    return client;
}

void report(benchmark::State& state, std::vector<double> latencies, std::size_t answered)
{
    std::sort(latencies.begin(), latencies.end());
    state.SetItemsProcessed(static_cast<std::int64_t>(answered));
    state.counters["answered"] = static_cast<double>(answered);
    state.counters["calls"] = static_cast<double>(latencies.size());
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
}

// Runs the benchmark's iterations: `clients` threads at once, each given its index, a client of
// its own (kept alive) and the session it calls with, making `calls` calls; then reports.
template<class Session>
void run_clients(benchmark::State& state, std::string const& url, int clients, int calls, Session session_of)
{
    std::vector<double> latencies;
    std::atomic<std::size_t> answered { 0 };
    for (auto _ : state) {
        std::vector<std::vector<double>> per_client(static_cast<std::size_t>(clients));
        std::vector<std::thread> threads;
        auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&, c] {
                auto client = kept_alive_client(url);
                auto session = session_of(client, c);
                auto& own = per_client[static_cast<std::size_t>(c)];
                for (int i = 0; i < calls; ++i) {
                    auto begin = std::chrono::steady_clock::now();
                    answered += one_call(client, session, i);
                    own.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
                }
            });
        }
        for (auto& thread : threads)
            thread.join();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (auto& own : per_client)
            latencies.insert(latencies.end(), own.begin(), own.end());
    }
    report(state, std::move(latencies), answered);
}

// Each client thread has its own player and one kept-alive connection for its calls.
void BM_SignedCalls(benchmark::State& state, Program const& program)
{
    auto clients = static_cast<int>(state.range(0));
    Deployment deployment(program, clients);
    run_clients(state, deployment.server->base_url(), clients, KEPT_ALIVE_CALLS,
        [](GameClient& client, int c) { return client.login(Deployment::user(c), "male"); });
}

// Keeps count connections open to the server, spread over HELD_ADDRESSES loopback addresses: the
// even ones idle, the odd ones sending the head of a request a byte at a time, never finishing
// it. Those the server closes (time-outs, refusals) are opened again.
class Holder {
public:
    Holder(int port, int count)
        : m_port(port)
        , m_fds(static_cast<std::size_t>(count), -1)
        , m_sent(m_fds.size() / 2 + 1, 0)
    {
        for (int i = 0; i < count; ++i)
            open(i);
        m_thread = std::thread([this] { hold(); });
    }
    ~Holder()
    {
        m_stop = true;
        m_thread.join();
        for (auto fd : m_fds)
            close(fd);
    }
    Holder(Holder const&) = delete;
    Holder& operator=(Holder const&) = delete;

    long reopened() const { return m_reopened; }
    // Connections open, on average over the looks.
    double held() const { return m_looks ? static_cast<double>(m_held_sum) / static_cast<double>(m_looks) : 0; }

private:
    void open(int i)
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from {};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7F000200 + static_cast<std::uint32_t>(1 + i % HELD_ADDRESSES));
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(m_port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0
            || connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            close(fd);
            fd = -1;
        }
        m_fds[static_cast<std::size_t>(i)] = fd;
    }

    void hold()
    {
        static std::string const head = "POST /game/player/get_player_data HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ";
        std::vector<pollfd> entries;
        for (long look = 0; !m_stop; ++look) {
            std::this_thread::sleep_for(HOLD_STEP);
            entries.clear();
            for (auto fd : m_fds)
                entries.push_back({ fd, POLLIN, 0 });
            poll(entries.data(), entries.size(), 0);
            int reopened = 0;
            long held = 0;
            for (int i = 0; i < static_cast<int>(m_fds.size()); ++i) {
                auto& fd = m_fds[static_cast<std::size_t>(i)];
                // Whatever the server says (a refusal, a 408) is followed by its close.
                if (fd < 0 || entries[static_cast<std::size_t>(i)].revents != 0) {
                    if (reopened++ < REOPENED_PER_STEP) {
                        close(fd);
                        open(i);
                        ++m_reopened;
                    }
                    continue;
                }
                ++held;
                if (i % 2 == 1 && (i / 2 + look) % 10 == 0) {
                    auto sent = m_sent[static_cast<std::size_t>(i / 2)]++ % (head.size() + 4000);
                    char byte = sent < head.size() ? head[sent] : 'x';
                    send(fd, &byte, 1, MSG_NOSIGNAL);
                }
            }
            m_held_sum += held;
            ++m_looks;
        }
    }

    int m_port;
    std::vector<int> m_fds;
    std::vector<std::size_t> m_sent;
    std::atomic<bool> m_stop { false };
    std::atomic<long> m_reopened { 0 };
    std::atomic<long> m_held_sum { 0 };
    std::atomic<long> m_looks { 0 };
    std::thread m_thread;
};

int port_of(std::string const& base_url)
{
    return std::atoi(base_url.substr(base_url.rfind(':') + 1).c_str());
}

// Every client has logged in before the connections are held; each then opens a new
// connection for its calls, as a client arriving now does, and keeps it alive.
void BM_CallsBesideHeldConnections(benchmark::State& state, Program const& program)
{
    auto held_count = static_cast<int>(state.range(0));
    Deployment deployment(program, CALLING_CLIENTS);
    auto const url = deployment.server->base_url();
    std::vector<GameClient::Session> sessions;
    for (int c = 0; c < CALLING_CLIENTS; ++c)
        sessions.push_back(GameClient(url).login(Deployment::user(c), "male"));
    Holder holder(port_of(url), held_count);
    run_clients(state, url, CALLING_CLIENTS, CALLS_BESIDE_HELD, [&](GameClient& client, int c) {
        client.http().set_connection_timeout(5);
        client.http().set_read_timeout(5);
        return sessions[static_cast<std::size_t>(c)];
    });
    state.counters["held"] = holder.held();
    state.counters["reopened"] = static_cast<double>(holder.reopened());
}

std::vector<Program> programs()
{
    std::vector<Program> list { { "this", VX_SERVER_PROGRAM } };
    if (char const* base = std::getenv("VX_BENCH_BASE_SERVER"))
        list.push_back({ "base", base });
    return list;
}

// 10,000 held connections on the client's side and as many on each server's.
int raise_descriptor_limit()
{
    rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    return setrlimit(RLIMIT_NOFILE, &limit);
}

int const REGISTERED = [] {
    raise_descriptor_limit();
    // A server that closes before it has read a request makes the client's write fail, not the run.
    std::signal(SIGPIPE, SIG_IGN);
    for (auto const& program : programs()) {
        benchmark::RegisterBenchmark(("BM_SignedCalls/" + program.name).c_str(), BM_SignedCalls, program)
            ->Arg(1)
            ->Arg(4)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (auto const& program : programs()) {
        benchmark::RegisterBenchmark(
            ("BM_CallsBesideHeldConnections/" + program.name).c_str(), BM_CallsBesideHeldConnections, program)
            ->Arg(0)
            ->Arg(HELD_CONNECTIONS)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

}
