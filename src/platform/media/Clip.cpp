/*
 * Gives a clip's length in seconds and resamples it to a lower frame rate by picking existing
 * frames, without blending.
 */
#include "platform/media/Clip.h"

#include "platform/media/MediaError.h"

#include <cmath>
#include <string>

namespace vx {

double Clip::seconds() const
{
    return static_cast<double>(frames.size()) / frames_per_second;
}

Clip Clip::at_rate(int rate) const
{
    if (rate <= 0 || rate > frames_per_second)
        throw MediaError("Clip: cannot go from " + std::to_string(frames_per_second) + " to " + std::to_string(rate)
            + " frames a second");
    Clip slower;
    slower.frames_per_second = rate;
    auto count = static_cast<std::size_t>(std::ceil(seconds() * rate - 1e-9));
    for (std::size_t i = 0; i < count; ++i) {
        // Ten frames from 30 to 20 a second become seven: 0, 1, 3, 4, 6, 7, 9. The small offset
        // stops rounding from picking the frame before.
        auto source = static_cast<std::size_t>(static_cast<double>(i) * frames_per_second / rate + 1e-9);
        slower.frames.push_back(frames[std::min(source, frames.size() - 1)]);
    }
    return slower;
}

}
