#include "platform/codec/Jpeg.h"

// Small sides keep each run fast; the size check itself is what matters here.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    try {
        vx::Jpeg::decode({ data, size }, 1024);
    } catch (vx::CodecError const&) {
    }
    return 0;
}
