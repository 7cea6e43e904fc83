#include "platform/codec/Png.h"

// Small sides keep each run fast; the size check itself is what matters here.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    try {
        auto bitmap = vx::Png::decode({ data, size }, 1024);
        if (!bitmap.empty())
            vx::Png::decode(vx::Png::encode(bitmap));
    } catch (vx::CodecError const&) {
    }
    return 0;
}
