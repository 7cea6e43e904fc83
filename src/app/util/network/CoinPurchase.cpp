/*
 * Turns a store purchase into coins in two steps, sale and redemption, with the store's pending
 * list as the record in between. buy() and complete_pending() both lead to redeem(), which sends
 * the receipt to the game server and calls finish() on the store once the answer is final. An
 * answer that is not final leaves the purchase pending.
 */
#include "app/util/network/CoinPurchase.h"

#include "app/util/GameConfig/CoinPack.h"
#include "app/util/GameState.h"
#include "app/util/Services.h"
#include "app/util/network/Network.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/device/StoreService.h"

void CoinPurchase::buy(CoinPack const& pack, Credited credited, Failed failed)
{
    // complete_pending() later compares a purchase's account with the player id, so the id goes in
    // with the sale.
    Services::app_store().purchase(pack.product_id, GameState::player_id,
        [credited, failed](std::optional<vx::StoreService::Purchase> purchase, std::string const&) {
            if (!purchase)
                return failed(Unpaid::NotSold);
            redeem(purchase->receipt_id, purchase->receipt, credited, failed);
        });
}

void CoinPurchase::redeem(std::string const& receipt_id, std::string const& receipt, Credited credited, Failed failed)
{
    Network::call(
        Network::redeem_receipt, { { "receipt", receipt } },
        [receipt_id, credited](nlohmann::json const& data) {
            // Finishing before the server's answer could lose the coins if the app stopped in
            // between.
            Services::app_store().finish(receipt_id);
            credited(vx::Json::integer(data, "zeny"));
        },
        [receipt_id, failed](Network::Failure const& failure) {
            // Only a receipt the game server says it will never pay is let go; anything else
            // (no network, a server fault, a session gone) keeps it for the next try.
            if (failure.kind == Network::Failure::Kind::Refused
                && vx::Json::truth(failure.envelope, "receipt_refused")) {
                vx::Log::warning("store: a receipt was refused for good: " + vx::Json::text(failure.envelope, "error"));
                Services::app_store().finish(receipt_id);
                return failed(Unpaid::Never);
            }
            // A refusal without the receipt_refused mark lands here too.
            failed(Unpaid::Later);
        });
}

void CoinPurchase::complete_pending(Credited credited, std::function<void()> done)
{
    std::vector<vx::StoreService::Purchase> waiting;
    for (auto const& purchase : Services::app_store().pending()) {
        if (purchase.account == GameState::player_id)
            waiting.push_back(purchase);
    }
    redeem_each(std::move(waiting), std::move(credited), std::move(done));
}

// Each answer, paid or not, moves on to the next.
void CoinPurchase::redeem_each(
    std::vector<vx::StoreService::Purchase> waiting, Credited credited, std::function<void()> done)
{
    if (waiting.empty())
        return done();
    auto purchase = waiting.front();
    // Taken off before `rest` copies the list, or the same purchase would be redeemed again
    // without end. With three waiting, redeem() runs with two, one and none left behind it, and
    // the next step finds the list empty and runs `done`.
    waiting.erase(waiting.begin());
    auto rest = [waiting, credited, done] { redeem_each(waiting, credited, done); };
    redeem(
        purchase.receipt_id, purchase.receipt,
        [credited, rest](std::int64_t zeny) {
            credited(zeny);
            rest();
        },
        [rest](Unpaid) { rest(); });
}
