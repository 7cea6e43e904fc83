#pragma once

#include "platform/codec/Bitmap.h"

#include <vector>

namespace vx {

// An animation as equal-length frames of one size: frame i is shown from i / rate seconds on.
struct Clip {
    std::vector<Bitmap> frames;
    int frames_per_second { 30 };

    double seconds() const;
    // The same motion at a lower rate: each new frame is the one shown at its start time.
    Clip at_rate(int rate) const;
};

}
