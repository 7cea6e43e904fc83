#pragma once

#include "platform/media/StickerProbe.h"

#include <cstdint>
#include <span>

namespace vx {

// A WebM, PNG, APNG or GIF file read back through libavformat and libavcodec, with libvpx's
// VP9 decoder for the alpha channel.
class AvProbe {
public:
    // Throws MediaError naming the step that failed. The bytes are the caller's to count.
    static StickerProbe::Facts read(std::span<std::uint8_t const> bytes);
};

}
