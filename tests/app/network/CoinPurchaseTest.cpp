/*
 * Follows a coin purchase from the store's sale to the game server's redeeming of the receipt. A
 * test scripts the server's answer, starts the purchase and has the store double sell or decline,
 * then settle() runs the posted work and the outcome lands in credited or unpaid. The store's
 * pending list shows what became of a receipt: it leaves the list once paid or refused for good,
 * and stays while it may still be redeemed.
 */
#include "app/network/AppServices.h"

#include "app/util/GameConfig/CoinPack.h"
#include "app/util/network/CoinPurchase.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Unpaid = CoinPurchase::Unpaid;

// The store double sells on the test's word; the game server's answers are scripted.
struct CoinPurchaseTest : ::testing::Test {
    AppServices app;
    CoinPack pack { nlohmann::json { { "product_id", "coins_500" }, { "zeny", "500" }, { "price", "US$0.99" } } };
    // Both results start empty, so a callback that did not run differs from one that did.
    std::optional<std::int64_t> credited;
    std::optional<Unpaid> unpaid;

    void SetUp() override { app.open_session("7"); }
    void buy()
    {
        CoinPurchase::buy(
            pack, [this](std::int64_t zeny) { credited = zeny; }, [this](Unpaid why) { unpaid = why; });
    }
    // Written out by hand because AppServices::envelope() has no place for receipt_refused, the
    // member that separates a refusal for good from one worth another try.
    nlohmann::json refusal(bool final)
    {
        nlohmann::json envelope { { "status", false }, { "error", "no" } };
        if (final)
            envelope["receipt_refused"] = true;
        return envelope;
    }
};

TEST_F(CoinPurchaseTest, APaidReceiptIsFinishedAndCreditsWhatTheServerPaid)
{
    buy();
    EXPECT_EQ(app.app_store.asked().product_id, "coins_500");
    EXPECT_EQ(app.app_store.asked().account, "7");
    // The server's figure counts, not the pack's.
    app.reply(Network::redeem_receipt, true, { { "zeny", 450 } });
    app.app_store.sell("r1", "signed");
    app.settle();
    EXPECT_EQ(credited, 450);
    EXPECT_FALSE(unpaid);
    EXPECT_TRUE(app.app_store.pending().empty());
}

TEST_F(CoinPurchaseTest, OnlyAReceiptRefusedForGoodIsLetGo)
{
    struct Case {
        char const* what;
        std::function<void(AppServices&)> answer;
        Unpaid why;
        bool kept;
    };
    Case const cases[] = {
        { "refused for good",
            [this](AppServices& a) {
                a.http.queue(
                    AppServices::SERVER + Network::redeem_receipt, vx::HttpResult::reply(200, refusal(true).dump()));
            },
            Unpaid::Never, false },
        { "refused for now",
            [this](AppServices& a) {
                a.http.queue(
                    AppServices::SERVER + Network::redeem_receipt, vx::HttpResult::reply(200, refusal(false).dump()));
            },
            Unpaid::Later, true },
        { "no connection", [](AppServices& a) { a.fail(Network::redeem_receipt, Network::MAX_TRIES); }, Unpaid::Later,
            true },
    };
    for (auto const& c : cases) {
        // The second case leaves r1 pending, which would otherwise add to the third case's count.
        for (auto const& purchase : app.app_store.pending())
            app.app_store.finish(purchase.receipt_id);
        credited.reset();
        unpaid.reset();
        c.answer(app);
        buy();
        app.app_store.sell("r1", "signed");
        app.settle();
        EXPECT_FALSE(credited) << c.what;
        EXPECT_EQ(unpaid, c.why) << c.what;
        EXPECT_EQ(app.app_store.pending().size(), c.kept ? 1u : 0u) << c.what;
    }
}

TEST_F(CoinPurchaseTest, ADeclinedSaleAsksNothingOfTheServer)
{
    buy();
    app.app_store.decline("cancelled");
    app.settle();
    EXPECT_EQ(unpaid, Unpaid::NotSold);
    EXPECT_EQ(app.sent(Network::redeem_receipt), 0u);
}

TEST_F(CoinPurchaseTest, PendingPurchasesOfThePlayerAreRedeemedInTurnAndOthersWait)
{
    app.app_store.add_pending({ "r1", "coins_500", "7", "one" });
    app.app_store.add_pending({ "r2", "coins_500", "8", "someone else's" });
    app.app_store.add_pending({ "r3", "coins_1200", "7", "three" });
    app.reply(Network::redeem_receipt, true, { { "zeny", 500 } });
    // Answers for one endpoint are used in the order queued: r1 gets the 500, r3 uses up the
    // failures, and r2 belongs to player 8, so it is not sent.
    app.fail(Network::redeem_receipt, Network::MAX_TRIES);
    std::vector<std::int64_t> paid;
    bool done = false;
    CoinPurchase::complete_pending([&](std::int64_t zeny) { paid.push_back(zeny); }, [&] { done = true; });
    app.settle();
    // The run still reports its end although r3 could not be paid.
    EXPECT_TRUE(done);
    EXPECT_EQ(paid, std::vector<std::int64_t> { 500 });
    auto pending = app.app_store.pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].receipt_id, "r2");
    EXPECT_EQ(pending[1].receipt_id, "r3");
}

}
