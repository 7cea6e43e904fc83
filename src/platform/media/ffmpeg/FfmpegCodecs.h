#pragma once

#include "platform/media/AvCodecs.h"

namespace vx {

// The codecs this library holds, as the program that loads it sees them.
class FfmpegCodecs final : public AvCodecs {
public:
    // FFmpeg says only what fails, once for every thread that uses it.
    FfmpegCodecs();

    std::vector<std::uint8_t> encode(
        Clip const& clip, Kind kind, int level, std::string const& description) const override;
    StickerProbe::Facts probe(std::span<std::uint8_t const> bytes) const override;
};

}

// What AvCodecs::loaded() looks the library up by.
extern "C" vx::AvCodecs const& vx_ffmpeg_codecs();
