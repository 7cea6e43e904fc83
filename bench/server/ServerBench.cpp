// Signed calls per second through the whole back end over loopback, with latency percentiles,
// from a bounded load generator: CLIENTS threads, each with its own player and one libcurl
// handle, so each keeps one connection alive across its CALLS_PER_CLIENT signed calls (reads of
// the player data and wardrobe changes), as the app does.

#include "server/BackEnd.h"
#include "server/SystemCalendar.h"

#include "platform/codec/Amf3.h"
#include "platform/codec/Base64.h"
#include "platform/codec/Hmac.h"
#include "platform/codec/Tokens.h"
#include "platform/core/SystemClock.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <thread>

namespace {

namespace fs = std::filesystem;
// Of each client's 2000 calls, 1600 are reads and 400 are writes; four clients make 8000 calls in
// all.
constexpr int CALLS_PER_CLIENT = 2000;

// Percent-encodes text for a form body, keeping only letters, digits and - _ . ~ as they are. This
// matters for Base64, where a bare + would be decoded as a space: + becomes %2B and / becomes %2F.
std::string escape(std::string const& text)
{
    std::string out;
    // Unsigned, so that bytes above 127 are valid input for isalnum and print as two hex digits
    // rather than a sign-extended number.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            // Room for the percent sign, two hex digits and the terminating zero.
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

// What login hands to signed_body. The two ids travel in each body; the secret only keys the HMAC
// and is not sent with a call.
struct Session {
    std::string player_id;
    std::string session_id;
    std::string secret;
};

// Builds the form body of a signed call. The parameters and both ids go into an AMF3 object, whose
// Base64 text is hashstr; hash is the HMAC-SHA1 of that text under the session secret. The body
// carries the plain parameters as well as hashstr and hash. params is taken by value because the
// extra fields are appended to it.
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
    // The HMAC covers the Base64 text before escaping; the escaping below is undone by form
    // decoding, so the receiver sees the same text that was signed.
    params.emplace_back("hash", vx::Hmac::sha1_hex(session.secret, hashstr));
    std::string body;
    // Only the first pair goes without a leading &, giving for example
    // skin_id=5&player_id=...&session_id=... and so on.
    for (auto const& [name, value] : params)
        body += (body.empty() ? "" : "&") + escape(name) + "=" + escape(value);
    return body;
}

// One libcurl handle: every call after the first goes over the connection it keeps alive.
class KeepAliveClient {
public:
    explicit KeepAliveClient(std::string base)
        : m_base(std::move(base))
        , m_curl(curl_easy_init())
    {
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &KeepAliveClient::collect);
        // curl keeps this address for the life of the handle, so each reply lands in m_reply and
        // the object must stay where it is.
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_reply);
    }
    ~KeepAliveClient() { curl_easy_cleanup(m_curl); }
    // A copy would clean up the same handle twice, and curl would go on writing into the first
    // object's m_reply.
    KeepAliveClient(KeepAliveClient const&) = delete;
    KeepAliveClient& operator=(KeepAliveClient const&) = delete;

    // The returned reference is to m_reply, which the next get or post overwrites; callers must
    // take what they need first.
    std::string const& post(std::string const& path, std::string const& body)
    {
        // curl does not copy these bytes. That holds here because perform finishes the transfer
        // before body can go away. Setting the fields also makes the request a POST.
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        return perform(path);
    }
    std::string const& get(std::string const& path)
    {
        // The handle remembers its last method, so a get after a post has to switch it back.
        curl_easy_setopt(m_curl, CURLOPT_HTTPGET, 1L);
        return perform(path);
    }
    // Where the last reply redirected to; empty when it did not.
    std::string redirect() const
    {
        // The string belongs to curl and is copied on return. Redirects are not followed, as that
        // option is left off, so the target can be read here.
        char* location = nullptr;
        curl_easy_getinfo(m_curl, CURLINFO_REDIRECT_URL, &location);
        return location ? location : "";
    }
    long connects() const { return m_connects; }

private:
    // Runs the transfer on the shared handle. A failed one yields an empty reply, dropping
    // whatever part had arrived, so the callers' checks of the reply text catch it too.
    std::string const& perform(std::string const& path)
    {
        m_reply.clear();
        auto url = m_base + path;
        curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
        if (curl_easy_perform(m_curl) != CURLE_OK)
            m_reply.clear();
        long connects = 0;
        // Counts the connections opened by this transfer alone: 1 for a new one, 0 for a reused
        // one. The sum therefore stays at 1 while the first connection lives.
        curl_easy_getinfo(m_curl, CURLINFO_NUM_CONNECTS, &connects);
        m_connects += connects;
        return m_reply;
    }

    // curl may deliver one reply in several pieces, hence the append. Returning any other count
    // would make curl fail the transfer.
    static std::size_t collect(char* data, std::size_t size, std::size_t count, void* reply)
    {
        static_cast<std::string*>(reply)->append(data, size * count);
        return size * count;
    }

    std::string m_base;
    CURL* m_curl;
    std::string m_reply;
    long m_connects { 0 };
};

// The text after marker up to the first of the end characters.
std::string after(std::string const& text, std::string const& marker, char const* end)
{
    auto at = text.find(marker);
    if (at == std::string::npos)
        std::abort();
    at += marker.size();
    // With the marker ?code= and the end character &, the text cb?code=abc&state=bench gives abc.
    // If no end character follows, the count becomes huge and substr stops at the end of the text.
    return text.substr(at, text.find_first_of(end, at) - at);
}

// The social sign-in of one of the fixture's demo users, as the app's browser makes it.
std::string sign_in(KeepAliveClient& http, std::string const& user)
{
    // The authorize step sends only the challenge derived from this, and the token step sends the
    // verifier itself, so both must use the same string.
    std::string const verifier = "a-verifier-for-the-benchmark-long-enough-for-pkce";
    // Already percent-encoded, because it is pasted unchanged into a query and later into a form
    // body.
    std::string const redirect = "http%3A%2F%2F127.0.0.1%3A9%2Fcb";
    auto const& page
        = http.get("social/oauth/authorize?response_type=code&client_id=vexamo-desktop&redirect_uri=" + redirect
            + "&state=bench&code_challenge=" + vx::Tokens::pkce_challenge(verifier) + "&code_challenge_method=S256");
    // page refers to the client's reply buffer, so the request value has to be cut out before the
    // next post overwrites it.
    auto request = after(page, "name=\"request\" value=\"", "\"");
    http.post("social/oauth/authorize", "request=" + request + "&user=" + user + "&decision=allow");
    // The code is taken from the redirect target of the decision just posted, before another call
    // replaces it.
    auto code = after(http.redirect(), "?code=", "&");
    auto const& token = http.post("social/oauth/token",
        "grant_type=authorization_code&code=" + code + "&redirect_uri=" + redirect
            + "&client_id=vexamo-desktop&code_verifier=" + verifier);
    return nlohmann::json::parse(token)["access_token"];
}

// Signs in, creates a player and starts a session on the caller's connection. Index 0 is user
// 100001, so with four demo users the index must stay between 0 and 3.
Session login(KeepAliveClient& http, int index)
{
    auto post = [&](char const* path, std::string const& body) {
        return nlohmann::json::parse(http.post(path, body))["data"];
    };
    // The fixture's demo users are 100001 to 100004.
    auto id = std::to_string(100001 + index);
    auto token = sign_in(http, id);
    std::string player = post("game/player/create_new_data",
        "player_name=Bench&device_id=SIMULATOR&portal_id=" + id
            + "&portal_gender=male&portal_email=b%40example.test&access_token=" + token);
    auto session = post("game/game/start_session", "player_id=" + player + "&access_token=" + token);
    return { player, session["session_id"], session["hash_secret"] };
}

// Starts one back end in this process and lets each client thread sign in and make its calls. The
// iteration time runs from before the first thread starts to after the last join, so it includes
// sign-in and signing; the latencies cover only the posts.
void BM_SignedCalls(benchmark::State& state)
{
    auto clients = static_cast<int>(state.range(0));
    char pattern[] = "/tmp/vx-bench-XXXXXX";
    // mkdtemp replaces the X characters in place, which is why the pattern is a writable array.
    fs::path root = mkdtemp(pattern);
    vx::ServerOptions options;
    options.content = fs::path(VX_SOURCE_DIR) / "tests/fixtures/server/content";
    options.data = root / "data";
    options.seed = options.content / "social/seed.json";
    vx::SystemCalendar calendar;
    vx::SystemClock clock;
    vx::BackEnd backend(options, calendar, clock);
    backend.start();

    std::vector<double> latencies;
    // One slot per client, like per_client below, so the threads write side by side without a
    // lock.
    std::vector<long> connects(static_cast<std::size_t>(clients));
    for (auto _ : state) {
        std::vector<std::vector<double>> per_client(static_cast<std::size_t>(clients));
        std::vector<std::thread> threads;
        auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < clients; ++c) {
            // c is copied because the loop goes on changing it; the rest can be captured by
            // reference since the threads are joined before it goes out of scope.
            threads.emplace_back([&, c] {
                KeepAliveClient http(backend.base_url());
                auto session = login(http, c);
                auto& own = per_client[static_cast<std::size_t>(c)];
                own.reserve(CALLS_PER_CLIENT);
                for (int i = 0; i < CALLS_PER_CLIENT; ++i) {
                    // Four reads to one write, as a menu session does.
                    bool write = i % 5 == 4;
                    // Signed before the clock is read, so the latency leaves out the client's own
                    // AMF3 and HMAC work.
                    auto body = write ? signed_body(session, { { "skin_id", std::to_string(1 + i % 5) } })
                                      : signed_body(session, {});
                    auto begin = std::chrono::steady_clock::now();
                    auto const& reply
                        = http.post(write ? "game/player_wardrobe/change_skin" : "game/player/get_player_data", body);
                    own.push_back(
                        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
                    // A refused or failed call may return quickly and would flatter the figures,
                    // so the run is aborted instead.
                    if (reply.find("\"status\":true") == std::string::npos)
                        std::abort();
                }
                connects[static_cast<std::size_t>(c)] = http.connects();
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
    // The sorted list is indexed directly: with 8000 latencies p50 is element 4000 and p99 element
    // 7920.
    state.counters["p50_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
    // One per client when every connection was kept alive.
    state.counters["connections"] = static_cast<double>(std::accumulate(connects.begin(), connects.end(), 0L));
    // The server is stopped before its data directory is deleted.
    backend.stop();
    fs::remove_all(root);
}

// Opens a TCP connection from source to the server and sends it the first bytes of a request
// (none for an idle client).
int slow_client(int port, char const* source, std::string const& first_bytes)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from {};
    // The port stays zero, so the system picks a free one; only the source address is fixed by the
    // bind, which has to come before connect.
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0
        || connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
        std::abort();
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the process. The caller owns the returned descriptor.
    send(fd, first_bytes.data(), first_bytes.size(), MSG_NOSIGNAL);
    return fd;
}

// How long a call takes while SLOW_CLIENTS other connections sit idle or send their request a
// few bytes at a time, each from its own loopback address.
void BM_CallBesideSlowClients(benchmark::State& state)
{
    constexpr int SLOW_CLIENTS = 100;
    char pattern[] = "/tmp/vx-bench-XXXXXX";
    fs::path root = mkdtemp(pattern);
    vx::ServerOptions options;
    options.content = fs::path(VX_SOURCE_DIR) / "tests/fixtures/server/content";
    options.data = root / "data";
    options.seed = options.content / "social/seed.json";
    vx::SystemCalendar calendar;
    vx::SystemClock clock;
    vx::BackEnd backend(options, calendar, clock);
    auto port = backend.start();

    std::string const head = "POST /game/player/check_player_exists HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    std::vector<int> slow;
    for (int i = 0; i < SLOW_CLIENTS; ++i) {
        auto source = "127.0.1." + std::to_string(1 + i);
        // Even clients send nothing and odd client i sends i bytes: one byte for 1, 63 for 63.
        // From 65 on, substr yields the whole 65-character head, which still lacks the blank line
        // that would end it.
        slow.push_back(slow_client(port, source.c_str(), i % 2 ? head.substr(0, static_cast<std::size_t>(i)) : ""));
    }
    // Signing in happens once, on a client of its own, so it stays out of the measured calls.
    KeepAliveClient signing(backend.base_url());
    auto call = "portal=facebook&portal_id=100003&access_token=" + sign_in(signing, "100003");
    std::vector<double> latencies;
    for (auto _ : state) {
        // The trickling half sends one more byte of its head before each call.
        for (int i = 1; i < SLOW_CLIENTS; i += 2)
            send(slow[static_cast<std::size_t>(i)], "X", 1, MSG_NOSIGNAL);
        // Started after the trickled bytes are sent. A fresh client is made inside the measured
        // span, so each latency includes opening a connection.
        auto begin = std::chrono::steady_clock::now();
        KeepAliveClient http(backend.base_url());
        auto const& reply = http.post("game/player/check_player_exists", call);
        if (reply.find("\"-1\"") == std::string::npos)
            std::abort();
        latencies.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(latencies.begin(), latencies.end());
    // The 200 fixed iterations make this element 100 of the sorted list.
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    state.counters["max_ms"] = latencies.back();
    for (auto fd : slow)
        close(fd);
    backend.stop();
    fs::remove_all(root);
}

BENCHMARK(BM_CallBesideSlowClients)->Iterations(200)->Unit(benchmark::kMillisecond);

// Arg is the number of clients, limited by the four demo users. UseManualTime makes the benchmark
// take its time from SetIterationTime.
BENCHMARK(BM_SignedCalls)->Arg(1)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}
