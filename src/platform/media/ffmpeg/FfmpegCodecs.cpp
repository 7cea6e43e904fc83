/*
 * Forwards encoding and probing to AvEncoder and AvProbe behind the AvCodecs interface, and
 * exports one shared instance through a C-named function.
 */
#include "platform/media/ffmpeg/FfmpegCodecs.h"

#include "platform/media/ffmpeg/AvEncoder.h"
#include "platform/media/ffmpeg/AvProbe.h"

extern "C" {
#include <libavutil/log.h>
}

namespace vx {

FfmpegCodecs::FfmpegCodecs()
{
    av_log_set_level(AV_LOG_ERROR);
}

std::vector<std::uint8_t> FfmpegCodecs::encode(
    Clip const& clip, Kind kind, int level, std::string const& description) const
{
    return AvEncoder::encode(clip, kind, level, description);
}

StickerProbe::Facts FfmpegCodecs::probe(std::span<std::uint8_t const> bytes) const
{
    return AvProbe::read(bytes);
}

}

extern "C" vx::AvCodecs const& vx_ffmpeg_codecs()
{
    // Built on the first call, even when threads race for it, so the log level is set once.
    static vx::FfmpegCodecs const codecs;
    return codecs;
}
