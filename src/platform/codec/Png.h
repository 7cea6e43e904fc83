#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/codec/CodecError.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vx {

class Png {
public:
    static std::vector<std::uint8_t> encode(Bitmap const& bitmap);
    // Any PNG colour type and depth becomes premultiplied RGBA. Throws CodecError.
    static Bitmap decode(std::span<std::uint8_t const> bytes);
    // As above, refusing sides over max_side before any pixel memory is taken.
    static Bitmap decode(std::span<std::uint8_t const> bytes, int max_side);
};

}
