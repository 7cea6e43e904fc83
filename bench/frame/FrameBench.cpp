// The emoji frame on the sample content, on a headless 720 × 1280 stage: switching between
// emojis whose layer pictures are cached, switching to ones that are not, and the memory the
// layer cache holds once every emoji has been shown.
// Each switch is update_emoji (layers, avatars posed, the copy re-dressed where there is one)
// followed by a drawn frame and a one-pixel read, so the GPU work counts.

#include "sticker/StickerContent.h"

#include "app/AppState.h"
#include "app/EmojiFrame.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Stage.h"
#include "platform/vector/PackRegistry.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Scene {
    vx::GraphicsContext context { vx::GraphicsOptions { 720, 1280, "bench_frame", true } };
    vx::Stage stage { context };
    std::shared_ptr<EmojiFrame> frame;

    explicit Scene(std::size_t cache_bytes)
    {
        Common::os = Common::WINDOWS;
        StickerContent::load(std::string(VX_BINARY_DIR) + "/content");
        stand("p1", 1, 1, { 10012, 10020, 10084, 10080, 10070, 10183, 10139, 10144 });
        stand("p2", 0, 3, { 10006, 10057, 10023, 10026, 10071, 10085, 10142 });
        stand("p3", 1, 2, { 10008, 10016, 10084, 10027, 10102, 10138, 10146 });
        frame = std::make_shared<EmojiFrame>(StickerContent::frame_pictures(), cache_bytes);
        stage.add_child(frame);
        GameState::curr_emoji = "51";
        frame->update_equip();
    }
    ~Scene()
    {
        stage.remove_children();
        frame.reset();
        AppState::reset();
        vx::PackRegistry::reset();
    }

    static void stand(std::string const& place, int gender, int skin, std::vector<std::int64_t> const& ids)
    {
        auto player = std::make_shared<PlayerConfig>(nlohmann::json::object());
        player->id = "bench_" + place;
        player->name = place;
        player->gender = gender;
        player->skin = skin;
        for (auto id : ids)
            player->presets["preview"][Assets::eq_list.find(id)->type] = id;
        GameState::config_list[player->id] = player;
        GameState::config_players[place] = player->id;
        if (place == "p1")
            GameState::me = player;
    }

    // Seconds spent in update_emoji alone, the rest of a switch being the drawn frame.
    double composing { 0 };
    double drawing { 0 };

    void show(std::string const& id)
    {
        GameState::curr_emoji = id;
        auto start = std::chrono::steady_clock::now();
        frame->update_emoji();
        auto composed = std::chrono::steady_clock::now();
        composing += std::chrono::duration<double>(composed - start).count();
        stage.render();
        benchmark::DoNotOptimize(stage.read_back_buffer(0, 0, 1, 1));
        drawing += std::chrono::duration<double>(std::chrono::steady_clock::now() - composed).count();
    }
};

void switch_between(benchmark::State& state, std::size_t cache_bytes, std::vector<std::string> const& ids)
{
    Scene scene(cache_bytes);
    for (auto const& id : ids)
        scene.show(id);
    std::size_t next = 0;
    scene.composing = 0;
    scene.drawing = 0;
    for (auto _ : state) {
        scene.show(ids[next]);
        next = (next + 1) % ids.size();
    }
    state.counters["cached_pictures"] = static_cast<double>(scene.frame->layer_cache().size());
    state.counters["compose_ms"] = 1000 * scene.composing / static_cast<double>(state.iterations());
    state.counters["draw_ms"] = 1000 * scene.drawing / static_cast<double>(state.iterations());
}

// Three avatars, bottom and top layers.
void BM_CachedSwitch_ThreeAvatars(benchmark::State& state)
{
    switch_between(state, EmojiFrame::LAYER_CACHE_BYTES, { "51", "54", "52" });
}
BENCHMARK(BM_CachedSwitch_ThreeAvatars)->Unit(benchmark::kMillisecond)->UseRealTime();

// The user and the masked copy, which is dressed again and drawn into its mask on every switch.
void BM_CachedSwitch_MaskedCopy(benchmark::State& state)
{
    switch_between(state, EmojiFrame::LAYER_CACHE_BYTES, { "26", "31", "27" });
}
BENCHMARK(BM_CachedSwitch_MaskedCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// A cache of no bytes keeps only what is shown, so every switch draws the new layers.
void BM_UncachedSwitch_ThreeAvatars(benchmark::State& state)
{
    switch_between(state, 0, { "51", "54", "52" });
}
BENCHMARK(BM_UncachedSwitch_ThreeAvatars)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UncachedSwitch_MaskedCopy(benchmark::State& state)
{
    switch_between(state, 0, { "26", "31", "27" });
}
BENCHMARK(BM_UncachedSwitch_MaskedCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every emoji once: the layer bytes held at the end, bounded and unbounded.
void visit_every_emoji(benchmark::State& state, std::size_t cache_bytes)
{
    Scene scene(cache_bytes);
    std::vector<std::string> ids;
    for (auto const& [id, emoji] : Assets::emoji_list)
        ids.push_back(id);
    for (auto _ : state)
        for (auto const& id : ids)
            scene.show(id);
    auto const& cache = scene.frame->layer_cache();
    state.counters["emojis"] = static_cast<double>(ids.size());
    state.counters["cached_pictures"] = static_cast<double>(cache.size());
    state.counters["cache_MB"] = static_cast<double>(cache.bytes()) / (1 << 20);
}

void BM_CacheAfterEveryEmoji_Bounded(benchmark::State& state)
{
    visit_every_emoji(state, EmojiFrame::LAYER_CACHE_BYTES);
}
BENCHMARK(BM_CacheAfterEveryEmoji_Bounded)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_CacheAfterEveryEmoji_Unbounded(benchmark::State& state)
{
    visit_every_emoji(state, std::numeric_limits<std::size_t>::max());
}
BENCHMARK(BM_CacheAfterEveryEmoji_Unbounded)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}
