#include "RawConnection.h"
#include "TestBackEnd.h"

#include <gtest/gtest.h>

namespace {

std::string const MANIFEST = "GET /game/config_stream/version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
std::string const UNKNOWN_PLAYER
    = RawConnection::post("/game/player/check_player_exists", "portal=facebook&portal_id=424242");

}

TEST(Connection, OneKeptAliveConnectionServesEveryCallOfASession)
{
    TestBackEnd server;
    RawConnection connection(server.base_url());
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(connection.send(i % 2 ? MANIFEST : UNKNOWN_PLAYER));
        auto reply = connection.reply();
        ASSERT_TRUE(reply) << "call " << i;
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->head.find("Connection: close"), std::string::npos) << "call " << i;
    }
}
