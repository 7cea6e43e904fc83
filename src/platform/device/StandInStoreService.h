#pragma once

#include "platform/device/StoreService.h"

namespace vx {

class HttpTransport;
class KeyValueStore;

// The store on every simulated device: the local back end's store stand-in sells and signs
// (the user has confirmed in the app before), and each purchase is kept in the device's store,
// area "purchases", from the store's answer until it is finished.
class StandInStoreService final : public StoreService {
public:
    // `store_url` ends in "/"; "purchase" is appended to it.
    StandInStoreService(HttpTransport& http, KeyValueStore& store, std::string store_url);

    bool available() const override { return true; }
    void purchase(std::string const& product_id, std::string const& account, Done done) override;
    std::vector<Purchase> pending() const override;
    void finish(std::string const& receipt_id) override;

private:
    void keep(std::vector<Purchase> const& purchases);

    HttpTransport& m_http;
    KeyValueStore& m_store;
    std::string m_store_url;
};

}
