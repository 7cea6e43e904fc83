#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/media/Clip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// WebP through libwebp: still pictures with WebPEncode, animations with its animation encoder,
// each with alpha and, when given, a description in an XMP chunk (through libwebp's mux).
class WebpEncoder {
public:
    // quality 0 to 100 (lossy colour; alpha is kept lossless).
    static std::vector<std::uint8_t> still(Bitmap const& picture, int quality, std::string const& description);
    // Loops for ever.
    static std::vector<std::uint8_t> animated(Clip const& clip, int quality, std::string const& description);
};

}
