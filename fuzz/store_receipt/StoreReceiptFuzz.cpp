// A receipt from the app: it must be read or refused, never crash. The input is tried as it
// stands and as a payload signed with the key, so the payload's reader is reached too.
#include "server/ReceiptRefusal.h"
#include "server/StoreReceipt.h"

#include "platform/codec/Base64.h"
#include "platform/codec/Hmac.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static std::string const key(64, 'f');
    std::string_view text(reinterpret_cast<char const*>(data), size);
    auto payload = vx::Base64::encode(text);
    auto signed_text = payload + "." + vx::Hmac::sha256_hex(key, "store receipt " + payload);
    for (std::string_view receipt : { text, std::string_view(signed_text) }) {
        try {
            vx::StoreReceipt::read(receipt, key);
        } catch (vx::ReceiptRefusal const&) {
        }
    }
    return 0;
}
