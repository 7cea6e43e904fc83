// The personal thumbnails in the real menu on a 720 x 1280 stage at 60 frames a second of real
// time: from the menu's making (the hand-over) until every emoji of the sample content has its
// thumbnail, then from a re-dress of the user until every cell on screen shows the new look.
// Each frame runs what the background thread posted, the frame's logic, the drawing and a
// one-pixel read; a frame that ends early waits for the next tick, as the loop does.
// Goals: all ready within 1.5 s, the visible cells redrawn within 0.5 s, no frame over 16.7 ms
// (two cores: taskset -c 6,7).

#include "BenchScreen.h"

#include "app/menu/ItemEmoji.h"
#include "app/menu/Menu.h"
#include "app/menu/PersonalThumbnails.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/SystemClock.h"
#include "platform/gfx/Image.h"
#include "platform/ui/List.h"
#include "platform/ui/TreeSearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto FRAME = std::chrono::microseconds(16667);

std::shared_ptr<PlayerConfig> player(std::string const& id, std::vector<std::int64_t> const& items)
{
    auto record = std::make_shared<PlayerConfig>(nlohmann::json {
        { "player_data", { { "player_id", id }, { "name", id }, { "zeny", 1250 }, { "status", "player" } } } });
    record->gender = 1;
    record->skin = 2;
    for (auto item : items)
        record->presets["preview"][Assets::eq_list.find(item)->type] = item;
    return record;
}

struct Frames {
    std::vector<double> milliseconds;

    // Runs `count` frames; the seconds until `done` first held (or -1).
    template<typename Done> double run(vx::MainLoop& loop, vx::Stage& stage, int count, Done done)
    {
        auto start = Clock::now();
        auto tick = start;
        double when = -1;
        for (int i = 0; i < count; ++i) {
            auto begin = Clock::now();
            loop.run_pending();
            stage.advance_frame(1.0 / 60);
            stage.render();
            stage.context().read_pixels(0, 0, 1, 1);
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            if (when < 0 && done())
                when = std::chrono::duration<double>(Clock::now() - start).count();
            tick += FRAME;
            std::this_thread::sleep_until(tick);
        }
        return when;
    }
    double quantile(double q) const
    {
        auto sorted = milliseconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[static_cast<std::size_t>(q * (sorted.size() - 1))];
    }
    double over_budget() const
    {
        return static_cast<double>(
            std::count_if(milliseconds.begin(), milliseconds.end(), [](double ms) { return ms > 1000.0 / 60; }));
    }
};

// The thumbnails shown by the cells on screen.
std::vector<vx::Texture const*> shown_thumbnails()
{
    std::vector<vx::Texture const*> shown;
    for (auto* cell : Menu::emoji_list->renderers())
        if (auto* image = dynamic_cast<vx::Image*>(vx::TreeSearch::find(*cell, "thumbnail")))
            shown.push_back(image->texture().get());
    return shown;
}

void personal_thumbnails(benchmark::State& state)
{
    vx::SystemClock clock;
    vx::MainLoop loop(clock);
    // Argument 0: the same menu with the pack's thumbnails only, for the frames it costs anyway.
    auto me = player("7", { 10012, 10020, 10084, 10080, 10070, 10183, 10139, 10144 });
    BenchScreen screen(loop, vx::Settings().with("personal_thumbnails", state.range(0) == 1), me);
    auto& stage = screen.stage;
    auto& frame = screen.frame;
    GameState::curr_emoji = "11";

    for (auto _ : state) {
        Frames frames;
        auto handed_over = Clock::now();
        auto menu = screen.make_menu();
        auto* maker = ItemEmoji::personal.get();
        auto all_ready = [&] {
            return !maker || std::all_of(Assets::emoji_list.begin(), Assets::emoji_list.end(), [&](auto const& entry) {
                return !maker->busy() && maker->picture(entry.second) != nullptr;
            });
        };
        double made = std::chrono::duration<double>(Clock::now() - handed_over).count();
        // 1.5 s of frames from the hand-over.
        double ready = frames.run(loop, stage, 90, all_ready);
        ready = ready < 0 ? ready : ready + made;

        auto before = shown_thumbnails();
        me->presets["preview"]["hair"] = 10008;
        frame->update_equip("p1");
        auto redrawn = [&] {
            if (!maker)
                return true;
            auto now = shown_thumbnails();
            for (std::size_t i = 0; i < now.size(); ++i)
                if (i < before.size() && now[i] == before[i])
                    return false;
            return true;
        };
        double redraw = frames.run(loop, stage, 30, redrawn);

        state.counters["ready_s"] = ready;
        state.counters["redraw_visible_s"] = redraw;
        state.counters["frame_p50_ms"] = frames.quantile(0.5);
        state.counters["frame_p95_ms"] = frames.quantile(0.95);
        state.counters["frame_max_ms"] = frames.quantile(1.0);
        state.counters["frames_over_16ms"] = frames.over_budget();
        state.counters["composed"] = maker ? static_cast<double>(maker->composed()) : 0;
        state.counters["memory_MB"] = maker ? static_cast<double>(maker->bytes()) / (1 << 20) : 0;

        menu->remove_from_parent();
        Menu::reset();
        ItemEmoji::reset();
        me->presets["preview"]["hair"] = 10012;
        frame->update_equip("p1");
    }
}
BENCHMARK(personal_thumbnails)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

}
