#pragma once

#include "platform/device/StoreService.h"

#include <algorithm>
#include <utility>

namespace vx {

// Test double: remembers what was asked for and answers when the test says, selling with the
// receipt it is given or declining; its pending purchases live in memory.
class FakeStoreService final : public StoreService {
public:
    bool available() const override { return true; }
    void purchase(std::string const& product_id, std::string const& account, Done done) override
    {
        m_asked = { {}, product_id, account, {} };
        m_done = std::move(done);
    }
    std::vector<Purchase> pending() const override { return m_pending; }
    void finish(std::string const& receipt_id) override
    {
        std::erase_if(m_pending, [&](auto const& purchase) { return purchase.receipt_id == receipt_id; });
    }

    // What the last purchase asked for: product and account.
    Purchase const& asked() const { return m_asked; }
    void sell(std::string const& receipt_id, std::string const& receipt)
    {
        Purchase sold { receipt_id, m_asked.product_id, m_asked.account, receipt };
        m_pending.push_back(sold);
        answer(sold, {});
    }
    void decline(std::string const& why) { answer(std::nullopt, why); }
    void add_pending(Purchase purchase) { m_pending.push_back(std::move(purchase)); }

private:
    void answer(std::optional<Purchase> purchase, std::string const& why)
    {
        if (auto done = std::exchange(m_done, nullptr))
            done(std::move(purchase), why);
    }

    Purchase m_asked;
    Done m_done;
    std::vector<Purchase> m_pending;
};

}
