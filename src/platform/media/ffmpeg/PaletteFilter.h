#pragma once

#include "platform/media/Clip.h"

#include <memory>
#include <vector>

struct AVFrame;

namespace vx {

// Frames reduced to one palette of at most `colours` (4 to 256) for the whole clip, one entry
// of it fully transparent, through FFmpeg's palettegen and paletteuse filters.
class PaletteFilter {
public:
    struct FrameFree {
        void operator()(AVFrame* frame) const;
    };
    using Frame = std::unique_ptr<AVFrame, FrameFree>;

    // Throws MediaError naming the filter step that failed.
    static std::vector<Frame> quantise(Clip const& clip, int colours);
};

}
