// Parses, measures and draws arbitrary documents: unsupported or broken input must never crash.
#include "platform/vector/Rasteriser.h"
#include "platform/vector/SvgParser.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::vector<vx::SvgParser::Issue> issues;
    try {
        auto frames = vx::SvgParser::parse({ data, size }, &issues);
        vx::Bitmap bitmap(32, 32);
        for (auto const& frame : frames) {
            auto const& box = frame.bounds();
            // Fits the frame into the bitmap so that its content is really drawn.
            double scale = 32 / std::max({ box.width, box.height, 1e-3 });
            if (!std::isfinite(scale))
                scale = 1;
            vx::Rasteriser::render(frame.root(), bitmap, { scale, 0, 0, scale, -box.x * scale, -box.y * scale });
            for (auto const& child : frame.children())
                child.render(bitmap, {});
        }
    } catch (vx::SvgError const&) {
    }
    return 0;
}
