#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// One pack of coins the phone's store sells, from one record of the coin pack stream. A missing
// key gives 0 or the empty text; construction never fails.
class CoinPack {
public:
    explicit CoinPack(nlohmann::json const& config);

    // The store's product id.
    std::string product_id;
    // The coins it gives.
    std::int64_t zeny { 0 };
    // The price as the store shows it ("US$0.99"), never translated.
    std::string price;
};
