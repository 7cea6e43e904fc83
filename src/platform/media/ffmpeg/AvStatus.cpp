/*
 * Turns a negative FFmpeg status into a MediaError reading "what: FFmpeg's text", and lets zero
 * and positive results pass.
 */
#include "platform/media/ffmpeg/AvStatus.h"

#include "platform/media/MediaError.h"

extern "C" {
#include <libavutil/error.h>
}

namespace vx {

void AvStatus::check(int status, std::string const& what)
{
    if (status >= 0)
        return;
    char text[AV_ERROR_MAX_STRING_SIZE] {};
    av_strerror(status, text, sizeof text);
    throw MediaError(what + ": " + text);
}

}
