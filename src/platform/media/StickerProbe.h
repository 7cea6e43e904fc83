#pragma once

#include "platform/media/StickerFormat.h"

#include <cstdint>
#include <span>
#include <string>

namespace vx {

// What a written sticker file holds, read back by decoding it (libwebp's decoder for WebP,
// libavformat and libavcodec for the rest): the checks a messenger makes before it takes one.
class StickerProbe {
public:
    struct Facts {
        int width { 0 };
        int height { 0 };
        int frames { 0 };
        double seconds { 0 };
        std::size_t bytes { 0 };
        // Whether all four corners of every frame are fully transparent.
        bool clear_corners { false };
        std::string description;

        double frames_per_second() const { return seconds > 0 ? frames / seconds : 0; }
    };

    // Throws MediaError when the bytes cannot be decoded as the format.
    static Facts read(std::span<std::uint8_t const> bytes, StickerFormat const& format);
    // Whether the four corners of straight or premultiplied RGBA rows are fully transparent.
    static bool corners_clear(std::uint8_t const* rgba, int width, int height, int stride);
    // Empty when the file keeps to the format's limits, else every limit it breaks.
    static std::string faults(Facts const& facts, StickerFormat const& format, bool animated);
};

}
