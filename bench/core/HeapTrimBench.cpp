// What one trim costs the main thread, on a heap shaped like the app's after its tour: about
// 100 MB in blocks of 16 KB, half of them freed in between the live ones (a boot's parsed content
// and decoded pictures gone, the catalogues and textures kept).

#include "platform/core/HeapTrimmer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t BLOCK = 16 << 10;
constexpr std::size_t BLOCKS = 6000;

void BM_TrimAfterHalfTheHeapWasFreed(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<char[]>> blocks(BLOCKS);
        for (auto& block : blocks) {
            block = std::make_unique<char[]>(BLOCK);
            block[0] = 1;
        }
        for (std::size_t i = 0; i < BLOCKS; i += 2)
            blocks[i].reset();
        state.ResumeTiming();
        vx::HeapTrimmer::give_back_free_pages();
        state.PauseTiming();
        blocks.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TrimAfterHalfTheHeapWasFreed)->Unit(benchmark::kMillisecond);

}
