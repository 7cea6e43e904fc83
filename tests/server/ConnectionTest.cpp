#include "RawConnection.h"
#include "TestBackEnd.h"

#include "server/HttpServer.h"
#include "server/RequestFraming.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::string const MANIFEST = "GET /game/config_stream/version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// A call answered "-1": Chika, signed in, has no player yet.
std::string unknown_player(TestBackEnd& server)
{
    // Signing in goes through the server's own pages, so the server must be running before this
    // request text can be built.
    return RawConnection::post("/game/player/check_player_exists",
        "portal=facebook&portal_id=100003&access_token=" + server.client().sign_in("100003"));
}

}

TEST(Connection, OneKeptAliveConnectionServesEveryCallOfASession)
{
    TestBackEnd server;
    auto const UNKNOWN_PLAYER = unknown_player(server);
    RawConnection connection(server.base_url());
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(connection.send(i % 2 ? MANIFEST : UNKNOWN_PLAYER));
        auto reply = connection.reply();
        ASSERT_TRUE(reply) << "call " << i;
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->head.find("Connection: close"), std::string::npos) << "call " << i;
    }
    // Pipelined requests in one write are answered in order.
    ASSERT_TRUE(connection.send(UNKNOWN_PLAYER + MANIFEST + UNKNOWN_PLAYER));
    // The middle request differs from its neighbours, so an answer out of turn would show up in
    // the bodies.
    for (char const* expected : { "\"-1\"", "\"stream\"", "\"-1\"" }) {
        auto reply = connection.reply();
        ASSERT_TRUE(reply);
        EXPECT_NE(reply->body.find(expected), std::string::npos) << reply->body;
    }
    // A last request sent together with the end of the client's side is still answered.
    ASSERT_TRUE(connection.send(UNKNOWN_PLAYER));
    // Ends only the sending direction; the reply can still be read afterwards, and the server then
    // closes its side.
    connection.finish_sending();
    auto last = connection.reply();
    ASSERT_TRUE(last);
    EXPECT_NE(last->body.find("\"-1\""), std::string::npos) << last->body;
    EXPECT_TRUE(connection.closed_by_server());
}

namespace {

using Connections = std::vector<std::unique_ptr<RawConnection>>;

// Clients that open a connection and then send nothing, half a head, or a head and half a body.
Connections slow_clients(std::string const& base_url, std::string const& source, int count, std::string const& call)
{
    // The three stages are handed out in turn by i % 3, so 50 connections make 17 silent ones, 17
    // with half a head and 16 with the first 150 bytes of the call.
    std::string const partial[] = {
        "",
        "POST /game/player/check_player_exists HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le",
        call.substr(0, 150),
    };
    Connections connections;
    for (int i = 0; i < count; ++i) {
        connections.push_back(std::make_unique<RawConnection>(base_url, source));
        connections.back()->send(partial[i % 3]);
    }
    // The connections are returned open, and they stay so for as long as the caller keeps the
    // vector.
    return connections;
}

// One millisecond beyond the limit, so the deadline has passed whether the limit itself still
// counts as in time or not.
std::chrono::milliseconds past(long long ms)
{
    return std::chrono::milliseconds(ms + 1);
}

}

// More slow connections than a thread each could ever hold, from two addresses.
TEST(Connection, IdleAndTricklingClientsHoldUpNoOtherCall)
{
    TestBackEnd server;
    auto const call = unknown_player(server);
    auto first = slow_clients(server.base_url(), "127.0.0.2", 550, call);
    auto second = slow_clients(server.base_url(), "127.0.0.3", 550, call);
    // The manual clock stands still, so none of them times out: the call is answered beside them.
    EXPECT_EQ(server.client().http().Get("/game/config_stream/version")->status, 200);
    RawConnection other(server.base_url(), "127.0.0.2");
    ASSERT_TRUE(other.send(call));
    auto answered = other.reply(3000);
    ASSERT_TRUE(answered) << "answered from the same address while 1,100 slow connections are open";
    EXPECT_NE(answered->body.find("\"-1\""), std::string::npos) << answered->body;

    // A trickled request is answered once it is whole.
    ASSERT_TRUE(first[2]->send(call.substr(150)));
    auto late = first[2]->reply();
    ASSERT_TRUE(late);
    EXPECT_NE(late->body.find("\"-1\""), std::string::npos);
}

TEST(Connection, SlowClientsAndClientsWithTooManyConnectionsAreDropped)
{
    TestBackEnd server;
    auto const& url = server.base_url();
    Connections bounded;
    for (std::size_t i = 0; i < vx::HttpServer::MAX_CONNECTIONS_PER_CLIENT; ++i)
        bounded.push_back(std::make_unique<RawConnection>(url, "127.0.0.5"));
    // The refusal comes once the request line has, so that it is not lost to a reset.
    RawConnection one_too_many(url, "127.0.0.5");
    ASSERT_TRUE(one_too_many.send(MANIFEST));
    auto refused = one_too_many.reply();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_NE(refused->body.find("too many connections from 127.0.0.5"), std::string::npos) << refused->body;
    EXPECT_TRUE(one_too_many.closed_by_server());
    RawConnection silent_too_many(url, "127.0.0.5");
    EXPECT_EQ(server.client().http().Get("/game/config_stream/version")->status, 200)
        << "another client is still served";

    RawConnection idle(url);
    RawConnection trickling(url);
    ASSERT_TRUE(trickling.send("POST /game/player/check_player_exists HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    // Its deadline counts from when the server took the bytes, which must be before the clock moves.
    ASSERT_TRUE(trickling.taken_by_server());
    RawConnection unsent_body(url);
    ASSERT_TRUE(unsent_body.send("POST /game/player/check_player_exists HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "Expect: 100-continue\r\nContent-Length: 40\r\n\r\n"));
    auto go_on = unsent_body.reply();
    ASSERT_TRUE(go_on) << "the interim answer reaches the client before its body is read";
    EXPECT_EQ(go_on->status, 100);
    RawConnection huge_head(url);
    ASSERT_TRUE(huge_head.send("GET /game/config_stream/version HTTP/1.1\r\nX-Pad: "
        + std::string(vx::RequestFraming::MAX_HEAD_BYTES + 10, 'a')));
    auto too_large = huge_head.reply();
    ASSERT_TRUE(too_large);
    EXPECT_EQ(too_large->status, 431);

    server.clock.advance(past(vx::HttpServer::IDLE_TIMEOUT_MS));
    auto refused_anyway = silent_too_many.reply();
    ASSERT_TRUE(refused_anyway) << "one that sends nothing is refused after a while all the same";
    EXPECT_EQ(refused_anyway->status, 503);
    EXPECT_TRUE(idle.closed_by_server());
    EXPECT_TRUE(bounded.back()->closed_by_server());
    server.clock.advance(past(vx::HttpServer::REQUEST_TIMEOUT_MS - vx::HttpServer::IDLE_TIMEOUT_MS));
    auto timed_out = trickling.reply();
    ASSERT_TRUE(timed_out);
    EXPECT_EQ(timed_out->status, 408);
    EXPECT_TRUE(trickling.closed_by_server());
    EXPECT_TRUE(unsent_body.closed_by_server());
}

// Those over a bound are told so, but only so many at a time: beyond them one is closed unanswered,
// so a flood of them costs the server no more than a bounded number of waiting refusals.
TEST(Connection, OverTheBoundsOnlySoManyAreToldAndTheRestClosedUnanswered)
{
    TestBackEnd server;
    auto const& url = server.base_url();
    Connections bounded;
    for (std::size_t i = 0; i < vx::HttpServer::MAX_CONNECTIONS_PER_CLIENT; ++i)
        bounded.push_back(std::make_unique<RawConnection>(url, "127.0.0.6"));
    Connections told;
    for (std::size_t i = 0; i < vx::HttpServer::MAX_REFUSING; ++i)
        told.push_back(std::make_unique<RawConnection>(url, "127.0.0.6"));
    RawConnection unanswered(url, "127.0.0.6");
    ASSERT_TRUE(unanswered.send(MANIFEST));
    EXPECT_FALSE(unanswered.reply()) << "no refusal is written beyond the ones waiting";
    EXPECT_TRUE(unanswered.closed_by_server());

    for (auto* waiting : { told.front().get(), told.back().get() }) {
        ASSERT_TRUE(waiting->send(MANIFEST));
        auto refused = waiting->reply();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 503);
        EXPECT_NE(refused->body.find("too many connections from 127.0.0.6"), std::string::npos) << refused->body;
    }
    EXPECT_EQ(server.client().http().Get("/game/config_stream/version")->status, 200)
        << "another client is still served";
}

// A request whose length the server cannot tell for sure is refused and its connection closed,
// so no byte of it is ever read as another request.
TEST(Connection, ARequestOfUncertainLengthIsRefusedAtOnceAndItsConnectionClosed)
{
    TestBackEnd server;
    std::string const head = "POST /game/player/get_player_data HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    struct Case {
        std::string headers;
        std::string body;
    } cases[] = {
        { "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", "0\r\n\r\n" },
        { "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n", "0\r\n\r\n" },
        { "Content-Length: -5\r\n", "" },
        { "Content-Length: 99999999999999999999\r\n", "" },
        { "Content-Length: 3\r\nContent-Length: 4\r\n", "abcd" },
        { "Content-Length: 3, 4\r\n", "abcd" },
        { "Content-Length: +3\r\n", "abc" },
        { "Transfer-Encoding: gzip\r\n", "abc" },
    };
    for (auto const& c : cases) {
        RawConnection connection(server.base_url());
        ASSERT_TRUE(connection.send(head + c.headers + "\r\n" + c.body + MANIFEST));
        auto refused = connection.reply(5000);
        ASSERT_TRUE(refused) << c.headers;
        EXPECT_EQ(refused->status, 400) << c.headers;
        EXPECT_NE(refused->body.find("\"status\": false"), std::string::npos) << refused->body;
        EXPECT_TRUE(connection.closed_by_server(5000)) << c.headers;
    }
}

TEST(Connection, TheKeepAliveHeaderPromisesNoLimitTheServerDoesNotKeep)
{
    TestBackEnd server;
    RawConnection connection(server.base_url());
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(connection.send(MANIFEST));
        auto reply = connection.reply();
        ASSERT_TRUE(reply) << i;
        EXPECT_EQ(reply->head.find("max="), std::string::npos) << reply->head;
    }
}
