#include "platform/net/CurlTransport.h"

#include "platform/core/MainLoop.h"
#include "platform/core/SystemClock.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <optional>
#include <thread>

namespace {

// A real HTTP peer on loopback, and a loop that runs until one completion arrives.
struct CurlTransportTest : ::testing::Test {
    httplib::Server server;
    std::thread thread;
    int port { 0 };
    vx::SystemClock clock;
    vx::MainLoop loop { clock };
    std::promise<void> release;
    // Taken from release, so it must be declared after it.
    std::shared_future<void> released { release.get_future().share() };

    void SetUp() override
    {
        server.Get("/hello", [](auto const&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
        server.Post("/form",
            [](httplib::Request const& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
        server.Get("/missing", [](auto const&, httplib::Response& res) { res.status = 404; });
        // Accepts and holds the request until the test lets it go: a stalled server.
        server.Get("/stalled", [this](auto const&, httplib::Response& res) {
            released.wait();
            res.set_content("late", "text/plain");
        });
        // Binding before the thread starts means port is set by the time url() is used.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
    }
    void TearDown() override
    {
        // Must come before stop() and join(): a /stalled handler still waiting would keep the
        // server thread from ending.
        release.set_value();
        server.stop();
        thread.join();
    }
    std::string url(std::string const& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    vx::HttpResult send(vx::HttpTransport& transport, vx::HttpRequest request)
    {
        std::optional<vx::HttpResult> result;
        transport.send(std::move(request), [&](vx::HttpResult r) {
            result = std::move(r);
            loop.quit();
        });
        // Blocks until the completion has filled result, which also keeps the locals it captured
        // by reference alive.
        loop.run();
        return *result;
    }
};

}

TEST_F(CurlTransportTest, GetAndFormPostOverLoopback)
{
    vx::CurlTransport transport(loop);
    auto hello = send(transport, vx::HttpRequest::get(url("/hello")));
    EXPECT_TRUE(hello.ok());
    EXPECT_EQ(hello.body, "hi");
    auto form = send(
        transport, vx::HttpRequest::post(url("/form"), { { "equip", "1" }, { "equip", "2" }, { "h", "a+b/=" } }));
    // The server echoes the body, so this is what was sent: the repeated field appears twice, in
    // order, and + / = in the value become %2B, %2F and %3D.
    EXPECT_EQ(form.body, "equip=1&equip=2&h=a%2Bb%2F%3D");
    auto missing = send(transport, vx::HttpRequest::get(url("/missing")));
    EXPECT_TRUE(missing.replied);
    EXPECT_EQ(missing.status, 404);
    EXPECT_FALSE(missing.ok());
}

TEST_F(CurlTransportTest, RefusedAddressesAndDeadPortsAreTransportFailures)
{
    vx::CurlTransport transport(loop);
    auto plain = send(transport, vx::HttpRequest::get("http://example.com/"));
    EXPECT_FALSE(plain.replied);
    EXPECT_NE(plain.error.find("only allowed to loopback"), std::string::npos);
    server.stop();
    auto dead = send(transport, vx::HttpRequest::get(url("/hello")));
    EXPECT_FALSE(dead.replied);
    EXPECT_FALSE(dead.error.empty());
}

TEST_F(CurlTransportTest, ReplyOverTheLimitFails)
{
    vx::CurlTransport::Options options;
    // The body "hi" is two bytes, one over the limit.
    options.max_reply_bytes = 1;
    vx::CurlTransport transport(loop, options);
    auto result = send(transport, vx::HttpRequest::get(url("/hello")));
    EXPECT_FALSE(result.replied);
    EXPECT_NE(result.error.find("larger than 1 bytes"), std::string::npos);
}

TEST_F(CurlTransportTest, AnAttemptThatGetsNoReplyEndsAtItsTimeout)
{
    vx::CurlTransport transport(loop);
    auto request = vx::HttpRequest::get(url("/stalled"));
    // The handler holds its reply until TearDown, so it is this timeout that ends the attempt.
    request.timeout = std::chrono::milliseconds(300);
    auto stalled = send(transport, std::move(request));
    EXPECT_FALSE(stalled.replied);
    EXPECT_NE(stalled.error.find("/stalled"), std::string::npos) << stalled.error;
}
