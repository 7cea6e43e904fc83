#pragma once

#include "platform/device/StoreService.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CoinPack;

// Coins bought from the phone's store: the store sells the pack for a receipt it signs, the
// game server checks the receipt and pays the coins ("player_zeny/redeem_receipt"), and only
// then does the store forget the purchase. A purchase cut off in between stays pending on the
// device and is redeemed at the next start (or the next visit to the shop); a receipt the game
// server will never pay is let go.
class CoinPurchase {
public:
    // The coins the game server paid.
    using Credited = std::function<void(std::int64_t zeny)>;
    // Why nothing was paid.
    enum class Unpaid {
        // The store sold nothing (declined, or out of reach).
        NotSold,
        // Sold: the purchase stays pending and pays at a later redemption.
        Later,
        // Sold, but the game server will never pay the receipt; it is let go.
        Never,
    };
    using Failed = std::function<void(Unpaid why)>;

    // Buys the pack for the current player. Exactly one of the callbacks runs, later.
    static void buy(CoinPack const& pack, Credited credited, Failed failed);
    // Redeems, one after another, the current player's pending purchases; `credited` for each
    // that pays, then `done` once all have had their answer. Other players' purchases wait for
    // them.
    static void complete_pending(Credited credited, std::function<void()> done);

private:
    static void redeem(std::string const& receipt_id, std::string const& receipt, Credited credited, Failed failed);
    static void redeem_each(
        std::vector<vx::StoreService::Purchase> waiting, Credited credited, std::function<void()> done);
};
