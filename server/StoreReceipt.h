#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// A purchase as the store stand-in vouches for it. The text is the Base64 of its JSON payload,
// ".", and the HMAC-SHA256 of that Base64 text under the store's key in hexadecimal. One key
// signs and checks, so only the back end holds it: the app carries receipts but can neither make
// nor alter one.
struct StoreReceipt {
    static constexpr std::size_t MAX_BYTES = 2048;

    std::string id;
    std::string product_id;
    // Whom the store sold it to: the game server's player id, as the app named it.
    std::string account;
    std::int64_t purchased_ms { 0 };

    std::string signed_text(std::string const& key) const;
    // The receipt the text carries; throws ReceiptRefusal when the key did not sign it as it stands.
    static StoreReceipt read(std::string_view text, std::string const& key);
};

}
