#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/media/Clip.h"
#include "platform/media/StickerFormat.h"
#include "platform/media/StickerProbe.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// Encodes a sticker so that a messenger takes it: over the format's byte limit it lowers the
// quality or the frame rate in steps until the file fits, then decodes the result and checks
// every limit. What cannot fit is refused (MediaError with the reason); nothing half-valid is
// returned.
class StickerEncoder {
public:
    struct Result {
        std::vector<std::uint8_t> bytes;
        // What was lowered to make it fit, in words ("quality 90 → 70"); empty when nothing was.
        std::vector<std::string> changes;
        StickerProbe::Facts facts;
    };

    static Result still(Bitmap const& picture, StickerFormat const& format, std::string const& description);
    static Result animated(Clip const& clip, StickerFormat const& format, std::string const& description);
};

}
