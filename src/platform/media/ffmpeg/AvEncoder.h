#pragma once

#include "platform/media/AvCodecs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// Animations (and palette pictures) through FFmpeg's libavcodec and libavformat, in memory:
// WebM with VP9 and its alpha channel, animated PNG and GIF, all looping for ever.
class AvEncoder {
public:
    using Kind = AvCodecs::Kind;
    // As AvCodecs::encode.
    static std::vector<std::uint8_t> encode(Clip const& clip, Kind kind, int level, std::string const& description);
};

}
