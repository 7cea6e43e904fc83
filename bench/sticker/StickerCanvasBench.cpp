// The white outline behind a sticker's art, at the app's width: every frame of an animated
// sticker with --outline (and every sticker the done tab saves) pays it once.
#include "platform/media/StickerCanvas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

// A disc of art filling the square less its margin, soft at its edge like drawn art.
vx::Bitmap sticker_art(int side)
{
    vx::Bitmap picture(side, side);
    double centre = side / 2.0;
    double radius = side / 2.0 - 16;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            double inside = radius - std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            auto alpha = static_cast<std::uint8_t>(std::lround(255 * std::clamp(inside, 0.0, 1.0)));
            auto* p = picture.row(y) + x * 4;
            p[0] = p[3] = alpha;
        }
    return picture;
}

void outline(benchmark::State& state)
{
    auto const art = sticker_art(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto picture = art;
        vx::StickerCanvas::add_outline(picture, 8);
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(outline)->Arg(512)->Unit(benchmark::kMillisecond);

}
