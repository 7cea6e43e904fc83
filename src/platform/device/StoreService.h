#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx {

// The phone's store: sells the app's products for the store's own receipts, and keeps each
// purchase until the app has been credited for it (as a store keeps a purchase until it is
// acknowledged), so that one interrupted on its way to the game server is found at the next start.
class StoreService {
public:
    struct Purchase {
        std::string receipt_id;
        std::string product_id;
        // Whom it was sold to, as the app named the buyer.
        std::string account;
        // What the store signed; the game server checks it, the app only carries it.
        std::string receipt;
    };
    // The purchase, or none and why (declined, or the store could not be reached).
    using Done = std::function<void(std::optional<Purchase> purchase, std::string const& error)>;

    virtual ~StoreService() = default;
    virtual bool available() const = 0;
    // Runs `done` later on the main loop; a purchase is pending before `done` runs.
    virtual void purchase(std::string const& product_id, std::string const& account, Done done) = 0;
    // Purchases not yet finished, oldest first.
    virtual std::vector<Purchase> pending() const = 0;
    // The app has been credited for it (or it can never be): the store forgets it.
    virtual void finish(std::string const& receipt_id) = 0;
};

}
