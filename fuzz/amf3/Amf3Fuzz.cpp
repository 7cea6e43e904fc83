#include "platform/codec/Amf3.h"

#include <cstdlib>

// Whatever decodes must encode, and decode again to the same value.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    vx::Amf3Value value;
    try {
        value = vx::Amf3::decode({ data, size });
    } catch (vx::Amf3Error const&) {
        return 0;
    }
    auto bytes = vx::Amf3::encode(value);
    auto again = vx::Amf3::decode(bytes);
    // NaN is the one value unequal to itself; compare the encodings instead.
    if (vx::Amf3::encode(again) != bytes)
        std::abort();
    return 0;
}
