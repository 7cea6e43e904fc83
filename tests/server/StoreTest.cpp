#include "TestBackEnd.h"
#include "TestPostgres.h"

#include "server/GameApi.h"
#include "server/SessionKey.h"
#include "server/StoreReceipt.h"

#include "platform/codec/Base64.h"
#include "platform/codec/FormEncoding.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The store stand-in sells, the game server pays out: the same on either store.
class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        if (auto why = TestPostgres::unavailable(GetParam()); !why.empty())
            GTEST_SKIP() << why;
        if (GetParam() == "postgresql")
            m_postgres.emplace();
        server = std::make_unique<TestBackEnd>(m_postgres ? m_postgres->url() : "");
        client = &server->client();
    }

    static bool ok(nlohmann::json const& reply) { return reply.value("status", false); }

    long long zeny(GameClient::Session const& session)
    {
        return client->signed_call(session, "player/get_player_data", {})["data"]["player_data"]["zeny"];
    }
    std::string bought(std::string const& product_id, GameClient::Session const& session)
    {
        return client->store_purchase(product_id, session.player_id).value("receipt", "");
    }
    // A receipt as only the back end could sign it.
    std::string signed_by_the_store(vx::StoreReceipt const& receipt)
    {
        return receipt.signed_text(vx::SessionKey::load(server->files().data() / "store.key"));
    }

    std::optional<TestPostgres> m_postgres;
    std::unique_ptr<TestBackEnd> server;
    GameClient* client = nullptr;
};

TEST_P(StoreTest, AReceiptPaysItsPacksCoinsOnceAndItsRepeatGetsTheFirstAnswer)
{
    auto session = client->login("100001");
    auto before = zeny(session);
    auto receipt = bought("coins_1200", session);
    ASSERT_FALSE(receipt.empty());

    auto first = client->redeem(session, receipt);
    ASSERT_TRUE(ok(first)) << first.dump();
    EXPECT_EQ(first["data"]["zeny"], 1200);
    EXPECT_EQ(first["data"]["product_id"], "coins_1200");
    EXPECT_EQ(zeny(session), before + 1200);

    // Again, from a new session and after the pack was changed: the same answer, nothing paid.
    server->files().write("config_stream/coin_pack", R"([{"product_id": "coins_1200", "zeny": "9999"}])");
    auto again = client->start_session(session.player_id, session.access_token);
    EXPECT_EQ(client->redeem(again, receipt), first);
    EXPECT_EQ(zeny(again), before + 1200);
    // A second purchase of the same pack is a receipt of its own.
    ASSERT_TRUE(ok(client->redeem(again, bought("coins_1200", again))));
    EXPECT_EQ(zeny(again), before + 1200 + 9999);
}

TEST_P(StoreTest, ForgedAlteredForeignOrUnknownReceiptsAreRefusedAndChangeNothing)
{
    auto ann = client->login("100001");
    auto bob = client->login("100002");
    auto bobs = bought("coins_500", bob);
    auto mine = bought("coins_500", ann);
    ASSERT_FALSE(mine.empty());
    auto dot = mine.find('.');
    auto payload = mine.substr(0, dot);
    auto signature = mine.substr(dot + 1);
    auto decoded = vx::Base64::decode(payload);
    std::string json(decoded->begin(), decoded->end());
    auto larger = json.replace(json.find("coins_500"), 9, "coins_1200");
    vx::StoreReceipt foreign_key { "r-forged", "coins_500", ann.player_id, 1 };

    struct Case {
        char const* what;
        std::string receipt;
        // Whether the app may drop it: it can never pay.
        bool final;
    };
    Case const cases[] = {
        { "payload altered", vx::Base64::encode(larger) + "." + signature, true },
        { "signature altered", payload + "." + std::string(signature.rbegin(), signature.rend()), true },
        { "signature missing", payload, true },
        { "signed with another key", foreign_key.signed_text(std::string(64, 'a')), true },
        { "sold to another player", bobs, true },
        { "not a receipt", "{\"receipt_id\": \"x\"}", true },
        { "unknown product", signed_by_the_store({ "r-unknown", "coins_999", ann.player_id, 1 }), false },
        { "product no longer sold", signed_by_the_store({ "r-old", "coins_old", ann.player_id, 1 }), false },
    };
    auto before = zeny(ann);
    for (auto const& c : cases) {
        auto reply = client->redeem(ann, c.receipt);
        EXPECT_FALSE(ok(reply)) << c.what;
        EXPECT_TRUE(reply.contains("error")) << c.what;
        EXPECT_EQ(reply.value("receipt_refused", false), c.final) << c.what;
    }
    EXPECT_EQ(zeny(ann), before);
    // Refused for Ann, Bob's receipt is still his to redeem, and Ann's own still pays.
    EXPECT_TRUE(ok(client->redeem(bob, bobs)));
    EXPECT_TRUE(ok(client->redeem(ann, mine)));
    EXPECT_EQ(zeny(ann), before + 500);
}

TEST_P(StoreTest, TheStoreSellsOnlyItsProductsToAPlainAccount)
{
    struct Case {
        std::string product_id;
        std::string account;
        int status;
    };
    Case const cases[] = {
        { "coins_500", "12", 200 },
        { "coins_999", "12", 404 },
        { "coins_old", "12", 404 },
        { "coins_500", "../12", 400 },
        { "coins_500", "", 400 },
    };
    for (auto const& c : cases) {
        auto reply = client->http().Post("/store/purchase",
            vx::FormEncoding::encode({ { "product_id", c.product_id }, { "account", c.account } }),
            "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status) << c.product_id << " for " << c.account;
        auto body = nlohmann::json::parse(reply->body);
        EXPECT_EQ(body.contains("receipt"), c.status == 200) << reply->body;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Databases, StoreTest, ::testing::Values("sqlite", "postgresql"), [](auto const& test) { return test.param; });

}
