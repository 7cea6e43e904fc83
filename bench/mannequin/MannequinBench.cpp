// Dressing avatars on the sample content: a whole re-dress (rasterising and uploads) on the main
// thread alone and shared with workers, librsvg drawing the same children of the same documents
// one after another, four dressed and posed avatars drawn per frame, and resident memory over a
// thousand re-dresses.

#include "app/Mannequin.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Painter.h"
#include "platform/gfx/Stage.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeleton/SkeletonDisplay.h"
#include "platform/skeleton/SkeletonFactory.h"
#include "platform/vector/DrawingChild.h"
#include "platform/vector/Pack.h"
#include "platform/vector/PackRegistry.h"

#include <benchmark/benchmark.h>
#include <librsvg/rsvg.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path const BUILD = fs::path(VX_BINARY_DIR);

std::vector<std::uint8_t> read_bytes(fs::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

nlohmann::json read_json(fs::path const& file)
{
    auto bytes = read_bytes(file);
    return nlohmann::json::parse(bytes.begin(), bytes.end());
}

// A full outfit: eleven items, about forty children.
nlohmann::json const OUTFIT { { "hair", 10090 }, { "eyes", 10057 }, { "mouth", 10080 }, { "eyebrows", 10084 },
    { "top-inner", 10182 }, { "top-outer", 10078 }, { "bot-outer", 10183 }, { "shoes", 10144 }, { "socks", 10139 },
    { "earring", 10047 }, { "hand-held", 10132 } };

void load_content()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    for (char const* pack : { "emoji_assets", "emoticon_emoji", "equip", "equip_002", "equip_emoji_face",
             "konbini_equip", "okinawa_avatar" })
        vx::PackRegistry::register_pack(pack, read_bytes(BUILD / "content" / "packs" / (std::string(pack) + ".vxp")));
    Assets::build_eq_list(read_json(BUILD / "content" / "config_stream" / "equip"));
    Assets::build_emoji_list(read_json(BUILD / "content" / "config_stream" / "emoji"));
    Assets::mannequin_factory
        = vx::SkeletonFactory::parse("mannequin", read_bytes(BUILD / "content" / "packs" / "mannequin.vxp"));
}

vx::GraphicsContext& context()
{
    static vx::GraphicsContext shared(vx::GraphicsOptions { 720, 1280, "bench", true });
    return shared;
}

void stand(std::string const& slot)
{
    auto player = std::make_shared<PlayerConfig>(nlohmann::json::object());
    player->id = "player_" + slot;
    player->gender = 1;
    player->skin = 2;
    for (auto const& [type, id] : OUTFIT.items())
        player->presets["preview"][type] = id.get<std::int64_t>();
    GameState::config_list[player->id] = player;
    GameState::config_players[slot] = player->id;
}

long resident_kib()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_Redress(benchmark::State& state)
{
    context();
    load_content();
    Mannequin::set_workers(static_cast<int>(state.range(0)));
    stand("pe");
    Mannequin editor("e");
    for (auto _ : state) {
        editor.update_equip();
        // Wait for the uploads, as a frame would.
        context().read_pixels(0, 0, 1, 1);
    }
    Mannequin::reset();
}
BENCHMARK(BM_Redress)->ArgName("workers")->Arg(0)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The document of each registered equipment drawing, from the pack sources.
std::map<std::string, fs::path> drawing_files()
{
    std::map<std::string, fs::path> files;
    for (auto const& pack : fs::directory_iterator(BUILD / "content_packsrc")) {
        auto const manifest = pack.path() / "pack.json";
        if (!fs::exists(manifest))
            continue;
        for (auto const& drawing : read_json(manifest).value("drawings", nlohmann::json::array()))
            if (drawing.contains("file"))
                files[drawing["name"]] = pack.path() / drawing["file"].get<std::string>();
    }
    return files;
}

void BM_Redress_Librsvg(benchmark::State& state)
{
    load_content();
    struct Job {
        RsvgHandle* handle;
        std::string id;
        int width;
        int height;
    };
    std::vector<Job> jobs;
    std::vector<RsvgHandle*> handles;
    auto const files = drawing_files();
    for (auto const& [type, id] : OUTFIT.items()) {
        auto const* equip = Assets::eq_list.find(id.get<std::int64_t>());
        auto const svg = read_bytes(files.at(equip->unique));
        RsvgHandle* handle = rsvg_handle_new_from_data(svg.data(), svg.size(), nullptr);
        if (!handle) {
            state.SkipWithError("librsvg cannot read a document");
            return;
        }
        handles.push_back(handle);
        for (auto const& child : equip->item_class->make_drawing().children())
            jobs.push_back({ handle, "#" + child.name(),
                static_cast<int>(std::floor(child.bounds().width * Mannequin::AVATAR_SCALE)),
                static_cast<int>(std::floor(child.bounds().height * Mannequin::AVATAR_SCALE)) });
    }
    for (auto _ : state) {
        for (auto const& job : jobs) {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, job.width, job.height);
            cairo_t* cr = cairo_create(surface);
            RsvgRectangle viewport { 0, 0, static_cast<double>(job.width), static_cast<double>(job.height) };
            rsvg_handle_render_element(job.handle, cr, job.id.c_str(), &viewport, nullptr);
            cairo_destroy(cr);
            cairo_surface_flush(surface);
            benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
            cairo_surface_destroy(surface);
        }
    }
    state.counters["children"] = static_cast<double>(jobs.size());
    for (auto* handle : handles)
        g_object_unref(handle);
}
BENCHMARK(BM_Redress_Librsvg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FourAvatarsFrame(benchmark::State& state)
{
    context();
    load_content();
    GameState::curr_emoji = Assets::emoji_list.begin()->first;
    vx::Stage stage(context());
    std::vector<std::unique_ptr<Mannequin>> avatars;
    for (char const* id : { "1", "1_1", "2", "3" }) {
        stand(std::string("p") + id[0]);
        avatars.push_back(std::make_unique<Mannequin>(id));
        avatars.back()->update_equip();
        avatars.back()->setPose();
        stage.add_child(avatars.back()->display());
        avatars.back()->display()->set_x(static_cast<float>(120 + 160 * avatars.size()));
        avatars.back()->display()->set_y(600);
    }
    auto& painter = context().painter();
    int calls = 0;
    for (auto _ : state) {
        Assets::skeleton_clock.advance(1.0 / 60);
        painter.reset_draw_calls();
        stage.render();
        calls = painter.draw_calls();
        context().read_pixels(0, 0, 1, 1);
    }
    state.counters["draw_calls"] = calls;
}
BENCHMARK(BM_FourAvatarsFrame)->Unit(benchmark::kMillisecond);

void BM_ResidentOver1000Redresses(benchmark::State& state)
{
    context();
    load_content();
    stand("pe");
    Mannequin editor("e");
    for (int i = 0; i < 50; ++i)
        editor.update_equip();
    long const before = resident_kib();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            editor.update_equip();
        context().read_pixels(0, 0, 1, 1);
    }
    state.counters["resident_before_kib"] = static_cast<double>(before);
    state.counters["resident_growth_kib"] = static_cast<double>(resident_kib() - before);
}
BENCHMARK(BM_ResidentOver1000Redresses)->Iterations(1)->Unit(benchmark::kMillisecond);

}
