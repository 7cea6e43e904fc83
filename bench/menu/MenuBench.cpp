#include "BenchScreen.h"
#include "SampleContent.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"
#include "app/menu/Dialog.h"
#include "app/menu/ItemEmoji.h"
#include "app/menu/Menu.h"
#include "app/menu/MenuDoneTab.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Services.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/core/Settings.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Stage.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/List.h"
#include "platform/ui/PopUpLayer.h"
#include "platform/ui/TouchDriver.h"
#include "platform/vector/PackRegistry.h"

#include <benchmark/benchmark.h>

namespace {

// The screen on a 720 x 1280 stage: the emoji frame with the user's avatar above the emoji tab,
// whose grid is scrolled a little every frame, with each frame's update pass and drawing. Cells
// that come into view draw their thumbnails, which after the first pass come from the cache.
void scroll_emoji_tab(benchmark::State& state)
{
    vx::ManualClock clock;
    vx::MainLoop loop(clock);
    BenchScreen screen(loop, vx::Settings(),
        std::make_shared<PlayerConfig>(nlohmann::json { { "player_data",
            { { "player_id", "7" }, { "name", "Aiko" }, { "zeny", 1250 }, { "status", "player" } } } }));
    auto& stage = screen.stage;
    screen.make_menu();
    stage.advance_frame(0);
    vx::TouchDriver(stage).tap("emoji_list/11");
    stage.advance_frame(1.0 / 60);

    auto& grid = *Menu::emoji_list;
    float position = 0;
    float step = 23;
    for (auto _ : state) {
        position += step;
        if (position < 0 || position > grid.max_scroll_position())
            step = -step;
        grid.set_scroll_position(position);
        stage.advance_frame(1.0 / 60);
        stage.render();
    }
    screen.context.read_pixels(0, 0, 1, 1);
}
BENCHMARK(scroll_emoji_tab)->Unit(benchmark::kMillisecond);

// What a share costs before anything leaves the app: the frame's background read back at
// 720 x 464 on a phone-sized stage (two tiles across) and encoded as JPEG. Goal: under 20 ms.
void capture_and_encode_frame(benchmark::State& state)
{
    Common::os = Common::ANDROID;
    vx::GraphicsContext context(vx::GraphicsOptions { 360, 640, "bench", true });
    vx::Stage stage(context);
    SampleContent::load();
    auto pictures = SampleContent::static_pictures();
    auto me = std::make_shared<PlayerConfig>(nlohmann::json {
        { "player_data", { { "player_id", "7" }, { "name", "Aiko" }, { "zeny", 1250 }, { "status", "player" } } } });
    GameState::me = me;
    GameState::config_list["7"] = me;
    GameState::config_players["p1"] = "7";
    // Set before the frame is built and captured, since capture_jpeg takes no argument to say what
    // it should show.
    GameState::curr_emoji = "15";
    auto frame = std::make_shared<EmojiFrame>(pictures);
    frame->fit_show_all(360, 640);
    stage.add_child(frame);
    stage.advance_frame(1.0 / 60);

    // Summing the sizes and passing the total to DoNotOptimize keeps the result of each capture in
    // use.
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes += MenuDoneTab::capture_jpeg().size();
    benchmark::DoNotOptimize(bytes);

    frame->remove_from_parent();
    frame.reset();
    EmojiFrame::reset();
    Mannequin::reset();
    GameState::reset();
    vx::PackRegistry::reset();
    Common::reset();
}
BENCHMARK(capture_and_encode_frame)->Unit(benchmark::kMillisecond);

}
