/*
 * Buys over HTTP and keeps unfinished purchases as one JSON array under a single key of the
 * key-value store. purchase() posts the order; its reply handler checks the receipt, appends the
 * purchase to the stored list and then calls done. pending() reads that list back, and finish()
 * rewrites it without the given receipt. The class holds no list in memory, so each change reads,
 * edits and writes the whole array.
 */
#include "platform/device/StandInStoreService.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/net/HttpTransport.h"
#include "platform/store/KeyValueStore.h"

#include <algorithm>

namespace vx {

namespace {

constexpr char const* AREA = "purchases";
constexpr char const* KEY = "pending";

StoreService::Purchase purchase_of(nlohmann::json const& record)
{
    return { Json::text(record, "receipt_id"), Json::text(record, "product_id"), Json::text(record, "account"),
        Json::text(record, "receipt") };
}

nlohmann::json record_of(StoreService::Purchase const& purchase)
{
    return { { "receipt_id", purchase.receipt_id }, { "product_id", purchase.product_id },
        { "account", purchase.account }, { "receipt", purchase.receipt } };
}

}

StandInStoreService::StandInStoreService(HttpTransport& http, KeyValueStore& store, std::string store_url)
    : m_http(http)
    , m_store(store)
    , m_store_url(std::move(store_url))
{
}

void StandInStoreService::purchase(std::string const& product_id, std::string const& account, Done done)
{
    auto request
        = HttpRequest::post(m_store_url + "purchase", { { "product_id", product_id }, { "account", account } });
    // The handler uses this, so the service must still exist when the reply arrives.
    m_http.send(std::move(request), [this, account, done = std::move(done)](HttpResult result) {
        auto reply = Json::parse(result.body);
        if (!result.ok() || !reply || !reply->is_object()) {
            // The reply's own "error" text is preferred; a body that is not a JSON object, or has
            // no such text, leaves the transport's error.
            auto why = reply && reply->is_object() ? Json::text(*reply, "error") : std::string();
            Log::warning("store: the purchase failed: " + (why.empty() ? result.error : why));
            return done(std::nullopt, why.empty() ? result.error : why);
        }
        auto bought = purchase_of(*reply);
        // The buyer is the one the caller named, whatever the reply says about the account.
        bought.account = account;
        if (bought.receipt_id.empty() || bought.receipt.empty())
            return done(std::nullopt, "the store answered without a receipt");
        // Kept before anyone hears of it: from here on it is never lost.
        auto purchases = pending();
        purchases.push_back(bought);
        keep(purchases);
        done(bought, {});
    });
}

std::vector<StoreService::Purchase> StandInStoreService::pending() const
{
    std::vector<Purchase> purchases;
    auto text = m_store.get(AREA, KEY);
    auto records = text ? Json::parse(*text) : std::nullopt;
    // A missing, unparsable or non-array value reads as no purchases, and the next keep() replaces
    // it.
    if (!records || !records->is_array())
        return purchases;
    for (auto const& record : *records)
        purchases.push_back(purchase_of(record));
    return purchases;
}

void StandInStoreService::finish(std::string const& receipt_id)
{
    auto purchases = pending();
    std::erase_if(purchases, [&](auto const& purchase) { return purchase.receipt_id == receipt_id; });
    keep(purchases);
}

void StandInStoreService::keep(std::vector<Purchase> const& purchases)
{
    auto records = nlohmann::json::array();
    for (auto const& purchase : purchases)
        records.push_back(record_of(purchase));
    m_store.set(AREA, KEY, records.dump());
}

}
