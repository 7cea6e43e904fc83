// The personal thumbnails in the real menu on a 720 x 1280 stage at 60 frames a second of real
// time: from the menu's making (the hand-over) until every emoji of the sample content has its
// thumbnail, then from a re-dress of the user until every cell on screen shows the new look.
// Each tick runs a frame as the loop does (the frame's logic, the drawing and a one-pixel read),
// then what was posted meanwhile: the background thread's results and the thumbnails' share of
// the main thread, which they measure against what the frame left. A tick that ends early waits
// for the next one. A tick is late when the frame and the work after it took over 16.7 ms.
// The screen has the boot's warm-up of the drawing done, as the app has at the hand-over.
// Goals: all ready within 1.5 s, the visible cells redrawn within 0.5 s, no late tick
// (two cores: taskset -c 4,5, with MESA_SHADER_CACHE_DISABLE=true as on a first start).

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

std::shared_ptr<PlayerConfig> player(std::string const& id)
{
    auto record = std::make_shared<PlayerConfig>(nlohmann::json {
        { "player_data", { { "player_id", id }, { "name", id }, { "zeny", 1250 }, { "status", "player" } } } });
    record->gender = 1;
    record->skin = 2;
    return record;
}

// Once the catalogue is loaded.
void wear(PlayerConfig& player, std::vector<std::int64_t> const& items)
{
    for (auto item : items)
        player.presets["preview"][Assets::eq_list.find(item)->type] = item;
}

struct Ticks {
    // The frame and the work after it, per tick.
    std::vector<double> milliseconds;
    // The frame alone.
    std::vector<double> frame_milliseconds;

    // Runs `count` ticks; the seconds until `done` first held (or -1).
    template<typename Done> double run(vx::MainLoop& loop, vx::Stage& stage, int count, Done done)
    {
        auto start = Clock::now();
        auto tick = start;
        double when = -1;
        for (int i = 0; i < count; ++i) {
            auto begin = Clock::now();
            stage.advance_frame(1.0 / 60);
            stage.render();
            stage.context().read_pixels(0, 0, 1, 1);
            auto drawn = Clock::now();
            loop.run_pending();
            auto end = Clock::now();
            frame_milliseconds.push_back(std::chrono::duration<double, std::milli>(drawn - begin).count());
            milliseconds.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
            if (when < 0 && done())
                when = std::chrono::duration<double>(Clock::now() - start).count();
            tick += FRAME;
            std::this_thread::sleep_until(tick);
        }
        return when;
    }
    static double quantile(std::vector<double> sorted, double q)
    {
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[static_cast<std::size_t>(q * (sorted.size() - 1))];
    }
    double late() const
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
    // First argument 0: the same menu with the pack's thumbnails only, for the frames it costs
    // anyway. Second argument 0: without the boot's warm-up, for the first draws of each kind.
    auto me = player("7");
    BenchScreen screen(loop, vx::Settings().with("personal_thumbnails", state.range(0) == 1), me, state.range(1) == 1);
    auto& stage = screen.stage;
    auto& frame = screen.frame;
    wear(*me, { 10012, 10020, 10084, 10080, 10070, 10183, 10139, 10144 });
    frame->update_equip("p1");
    GameState::curr_emoji = "11";

    for (auto _ : state) {
        Ticks building;
        auto handed_over = Clock::now();
        auto menu = screen.make_menu();
        auto* maker = ItemEmoji::personal.get();
        auto all_ready = [&] {
            return !maker || std::all_of(Assets::emoji_list.begin(), Assets::emoji_list.end(), [&](auto const& entry) {
                return !maker->busy() && maker->picture(entry.second) != nullptr;
            });
        };
        double made = std::chrono::duration<double>(Clock::now() - handed_over).count();
        // 2 s of ticks from the hand-over.
        double ready = building.run(loop, stage, 120, all_ready);
        ready = ready < 0 ? ready : ready + made;

        Ticks redrawing;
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
        double redraw = redrawing.run(loop, stage, 45, redrawn);

        // The first tick makes the grid's first layout and uploads, with or without thumbnails.
        std::vector<double> built(building.milliseconds.begin() + 1, building.milliseconds.end());
        state.counters["ready_s"] = ready;
        state.counters["redraw_visible_s"] = redraw;
        state.counters["first_tick_ms"] = building.milliseconds.front();
        state.counters["warm_up_ms"] = screen.warm_up_seconds * 1000;
        state.counters["tick_p50_ms"] = Ticks::quantile(built, 0.5);
        state.counters["tick_p95_ms"] = Ticks::quantile(built, 0.95);
        state.counters["tick_max_ms"] = Ticks::quantile(built, 1.0);
        state.counters["frame_p50_ms"] = Ticks::quantile(building.frame_milliseconds, 0.5);
        state.counters["late_ticks"] = building.late() - (building.milliseconds.front() > 1000.0 / 60 ? 1 : 0);
        state.counters["late_ticks_redraw"] = redrawing.late();
        state.counters["composed"] = maker ? static_cast<double>(maker->composed()) : 0;
        state.counters["memory_MB"] = maker ? static_cast<double>(maker->bytes()) / (1 << 20) : 0;
        state.counters["avatar_pictures_MB"]
            = maker ? static_cast<double>(maker->avatar_pictures().bytes()) / (1 << 20) : 0;

        menu->remove_from_parent();
        Menu::reset();
        ItemEmoji::reset();
        me->presets["preview"]["hair"] = 10012;
        frame->update_equip("p1");
    }
}
BENCHMARK(personal_thumbnails)->ArgsProduct({ { 0, 1 }, { 1, 0 } })->Unit(benchmark::kSecond)->Iterations(1);

}
