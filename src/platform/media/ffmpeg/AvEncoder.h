#pragma once

#include "platform/media/Clip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// Animations (and palette pictures) through FFmpeg's libavcodec and libavformat, in memory:
// WebM with VP9 and its alpha channel, animated PNG and GIF, all looping for ever.
class AvEncoder {
public:
    enum class Kind { WEBM, APNG, GIF, PNG };
    // WEBM: `level` is VP9's constant-quality factor (0 best to 63). APNG, GIF, PNG: the
    // palette's size (4 to 256), or 0 for full colour (APNG only). PNG makes one picture of
    // the first frame.
    static std::vector<std::uint8_t> encode(Clip const& clip, Kind kind, int level, std::string const& description);
};

}
