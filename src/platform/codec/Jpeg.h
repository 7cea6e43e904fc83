#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/codec/CodecError.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vx {

class Jpeg {
public:
    // Alpha is dropped after un-premultiplying onto black. quality is 1..100.
    static std::vector<std::uint8_t> encode(Bitmap const& bitmap, int quality);
    // Throws CodecError on damaged data or sides over Bitmap::MAX_SIDE.
    static Bitmap decode(std::span<std::uint8_t const> bytes);
    // As above, refusing sides over max_side before any pixel memory is taken.
    static Bitmap decode(std::span<std::uint8_t const> bytes, int max_side);
};

}
