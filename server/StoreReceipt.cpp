/*
 * Turns a store receipt into signed text and back. Signing writes the four fields as JSON, encodes
 * them in Base64 and appends a dot and a keyed hash; reading takes the same steps backwards and
 * throws ReceiptRefusal at the first that fails. Both directions share one signature helper, so
 * they must be given the same key.
 */
#include "server/StoreReceipt.h"

#include "server/ReceiptRefusal.h"

#include "platform/codec/Base64.h"
#include "platform/codec/Hmac.h"
#include "platform/core/Json.h"

#include <nlohmann/json.hpp>

namespace vx {

static std::string signature_of(std::string_view payload, std::string const& key)
{
    // The fixed prefix ties the hash to receipts; changing it would invalidate every receipt
    // already issued.
    return Hmac::sha256_hex(key, std::string("store receipt ").append(payload));
}

std::string StoreReceipt::signed_text(std::string const& key) const
{
    auto payload = Base64::encode(nlohmann::json { { "receipt_id", id }, { "product_id", product_id },
        { "account", account },
        { "purchased_ms",
            purchased_ms } }.dump());
    // The hash covers the encoded text, not the JSON, so a reader can check it without reproducing
    // the key order or spacing.
    return payload + "." + signature_of(payload, key);
}

StoreReceipt StoreReceipt::read(std::string_view text, std::string const& key)
{
    // Base64 has no dot in its alphabet, so the first one ends the payload.
    auto dot = text.find('.');
    if (text.size() > MAX_BYTES || dot == std::string_view::npos)
        throw ReceiptRefusal("receipt: not a store receipt");
    auto payload = text.substr(0, dot);
    // The signature is checked before anything of the payload is read.
    if (!Hmac::equal_constant_time(text.substr(dot + 1), signature_of(payload, key)))
        throw ReceiptRefusal("receipt: not signed by the store");
    // Undecodable Base64 leaves json empty and gets the same refusal as malformed JSON.
    auto bytes = Base64::decode(payload);
    auto json = bytes ? Json::parse(std::string_view(reinterpret_cast<char const*>(bytes->data()), bytes->size()))
                      : std::nullopt;
    if (!json || !json->is_object())
        throw ReceiptRefusal("receipt: the payload is not a JSON object");
    StoreReceipt receipt { Json::text(*json, "receipt_id"), Json::text(*json, "product_id"),
        Json::text(*json, "account"), Json::integer(*json, "purchased_ms") };
    if (receipt.id.empty() || receipt.product_id.empty() || receipt.account.empty())
        throw ReceiptRefusal("receipt: the payload lacks its id, product or account");
    return receipt;
}

}
