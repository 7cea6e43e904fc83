// Dressing avatars on the sample content: a whole re-dress (rasterising and uploads) on the main
// thread alone and shared with one, two or the default number of workers, librsvg drawing the
// same children of the same documents one after another, the two side by side with their ratio,
// four dressed and posed avatars drawn per frame, and resident memory over a thousand re-dresses.

#include "app/Mannequin.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"

#include "platform/core/WorkerPool.h"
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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Packs, config streams and pack sources are all read from below this folder, so the content has
// to be built before the benches run.
fs::path const BUILD = fs::path(VX_BINARY_DIR);

// A file that cannot be opened gives an empty vector and no error. In read_json the parser then
// throws, because empty input is not valid JSON.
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

// The benches run in one process and share this content, so it is loaded by whichever asks first.
// The flag is set before the work, so a load that throws is not tried again.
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

// Made on the first call and kept until the process ends. Benches that draw call it at their
// start, so that creating the context falls outside their timed loops.
vx::GraphicsContext& context()
{
    static vx::GraphicsContext shared(vx::GraphicsOptions { 720, 1280, "bench", true });
    return shared;
}

// Puts a new player wearing OUTFIT as its "preview" preset into the given slot, replacing whoever
// stood there. The slot is "p" and then the first character of a mannequin's id, so Mannequin("e")
// goes with "pe".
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

// The second number in statm is the resident set in pages. With pages of 4096 bytes each counts as
// 4 KiB, so 2500 pages give 10000. Where the file does not exist the result is 0.
long resident_kib()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Workers besides the main thread; DEFAULT_POOL stands for the pool the app makes by itself.
constexpr int DEFAULT_POOL = -1;

void use_workers(int workers)
{
    Mannequin::set_workers(workers == DEFAULT_POOL ? vx::WorkerPool::default_workers() : workers);
}

// One whole re-dress of the editing mannequin, uploads included: a frame waits for them.
void redress(Mannequin& editor)
{
    editor.update_equip();
    // Reading a pixel back waits for the graphics work queued so far, which brings the uploads
    // into the caller's timing.
    context().read_pixels(0, 0, 1, 1);
}

// A dresser keeps the pictures it drew, so a whole re-dress is timed on a mannequin that drew none
// yet; making it is not timed.
double whole_redress_ms()
{
    Mannequin editor("e");
    auto const start = std::chrono::steady_clock::now();
    redress(editor);
    // The result is computed before editor is destroyed, so tearing it down is not timed either.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_Redress(benchmark::State& state)
{
    context();
    load_content();
    use_workers(static_cast<int>(state.range(0)));
    stand("pe");
    // SetIterationTime takes seconds, hence the division: 12 ms is passed as 0.012.
    for (auto _ : state)
        state.SetIterationTime(whole_redress_ms() / 1000);
    Mannequin::reset();
}
// The default pool appears in the results as workers:-1, the value of DEFAULT_POOL.
BENCHMARK(BM_Redress)
    ->UseManualTime()
    ->ArgName("workers")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(DEFAULT_POOL)
    ->Unit(benchmark::kMillisecond);

// The document of each registered equipment drawing, from the pack sources.
std::map<std::string, fs::path> drawing_files()
{
    // Folders without a manifest and drawings without a file are passed over. If two packs name
    // the same drawing, the one visited last is kept.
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

// librsvg drawing the children of the outfit's documents one after another, each onto a fresh
// surface of the size the mannequin gives it.
class LibrsvgOutfit {
public:
    // Needs load_content() to have run, as the items are looked up in Assets::eq_list. Parsing
    // happens here, so draw() costs only rendering. An item whose drawing has no source document
    // makes files.at throw.
    LibrsvgOutfit()
    {
        auto const files = drawing_files();
        for (auto const& [type, id] : OUTFIT.items()) {
            auto const* equip = Assets::eq_list.find(id.get<std::int64_t>());
            auto const svg = read_bytes(files.at(equip->unique));
            RsvgHandle* handle = rsvg_handle_new_from_data(svg.data(), svg.size(), nullptr);
            if (!handle)
                throw std::runtime_error("librsvg cannot read " + files.at(equip->unique).string());
            m_handles.push_back(handle);
            // All children of a document share its handle. librsvg wants an element id with a
            // leading "#". Sizes are rounded down to whole pixels: at a scale of 0.5, a child 101
            // wide would get a surface 50 wide.
            for (auto const& child : equip->item_class->make_drawing().children())
                m_jobs.push_back({ handle, "#" + child.name(),
                    static_cast<int>(std::floor(child.bounds().width * Mannequin::AVATAR_SCALE)),
                    static_cast<int>(std::floor(child.bounds().height * Mannequin::AVATAR_SCALE)) });
        }
    }
    // Each handle came with one reference, given back here; the jobs only borrow the pointers.
    ~LibrsvgOutfit()
    {
        for (auto* handle : m_handles)
            g_object_unref(handle);
    }
    // A copy would hold the same handles and release them a second time.
    LibrsvgOutfit(LibrsvgOutfit const&) = delete;
    LibrsvgOutfit& operator=(LibrsvgOutfit const&) = delete;

    std::size_t children() const { return m_jobs.size(); }

    void draw() const
    {
        for (auto const& job : m_jobs) {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, job.width, job.height);
            cairo_t* cr = cairo_create(surface);
            RsvgRectangle viewport { 0, 0, static_cast<double>(job.width), static_cast<double>(job.height) };
            // The viewport covers the whole surface, so librsvg scales the element to fit it. No
            // error is asked for, so a child that fails to render does not stop the run.
            rsvg_handle_render_element(job.handle, cr, job.id.c_str(), &viewport, nullptr);
            cairo_destroy(cr);
            // The context is released and the surface flushed before the pixels are touched, so
            // all drawing has reached memory by then.
            cairo_surface_flush(surface);
            benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
            cairo_surface_destroy(surface);
        }
    }

private:
    // One child to draw: the document it belongs to, its element id and its surface size in
    // pixels.
    struct Job {
        RsvgHandle* handle;
        std::string id;
        int width;
        int height;
    };
    std::vector<Job> m_jobs;
    std::vector<RsvgHandle*> m_handles;
};

// librsvg draws into memory through cairo, so this bench asks for no graphics context and waits
// for no uploads.
void BM_Redress_Librsvg(benchmark::State& state)
{
    load_content();
    LibrsvgOutfit const peer;
    for (auto _ : state)
        peer.draw();
    state.counters["children"] = static_cast<double>(peer.children());
}
BENCHMARK(BM_Redress_Librsvg)->Unit(benchmark::kMillisecond)->UseRealTime();

// The goal side by side under the same load: rounds that take turns between librsvg and each way
// of re-dressing, so a busy spell on the machine costs all of them alike. Prints the table and
// reports each median ratio as a counter.
void BM_RedressAgainstLibrsvg(benchmark::State& state)
{
    context();
    load_content();
    stand("pe");
    LibrsvgOutfit const peer;
    // The key names the counter that reports the ratio, and ms collects one mean per round. The
    // librsvg row uses neither its key nor its worker count.
    struct Contender {
        std::string name;
        std::string key;
        int workers;
        std::vector<double> ms {};
    };
    // librsvg has to stay first: index 0 is the reference for the ratios and the only entry timed
    // through peer.draw().
    std::vector<Contender> contenders { { "librsvg, sequential", "", 0 }, { "main thread only", "x_main", 0 },
        { "pool of 1 worker", "x_1", 1 }, { "pool of 2 workers", "x_2", 2 },
        { "default pool (" + std::to_string(vx::WorkerPool::default_workers()) + " workers)", "x_default",
            DEFAULT_POOL } };
    // Each contender gets 30 means of 10 runs, 300 timed runs in all. They fit in a single
    // benchmark iteration, which is why the registration asks for just one.
    constexpr int ROUNDS = 30;
    constexpr int PER_ROUND = 10;
    for (auto _ : state) {
        for (int round = 0; round < ROUNDS; ++round) {
            for (std::size_t which = 0; which < contenders.size(); ++which) {
                auto& contender = contenders[which];
                auto const once = [&] {
                    if (which > 0)
                        return whole_redress_ms();
                    auto const start = std::chrono::steady_clock::now();
                    peer.draw();
                    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                };
                if (which > 0)
                    use_workers(contender.workers);
                // This run is not counted; it takes the cost of having just switched contender and
                // worker count.
                once();
                double spent = 0;
                for (int i = 0; i < PER_ROUND; ++i)
                    spent += once();
                contender.ms.push_back(spent / PER_ROUND);
            }
        }
    }
    // Takes a copy, so sorting leaves the rounds in order. With 30 values it returns index 15, the
    // upper of the two middle ones.
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    double const peer_median = median(contenders[0].ms);
    double const peer_min = *std::min_element(contenders[0].ms.begin(), contenders[0].ms.end());
    std::printf("\nOne whole re-dress of %zu children, uploads included (%d rounds):\n", peer.children(), ROUNDS);
    std::printf("  %-28s %9s %9s %8s %8s\n", "", "min ms", "median ms", "x min", "x median");
    for (auto const& contender : contenders) {
        double const min = *std::min_element(contender.ms.begin(), contender.ms.end());
        double const mid = median(contender.ms);
        // Ratios are librsvg's time over the contender's, so larger is better: medians of 30 ms
        // against 10 ms give 3.00 and "meets 3x". The verdict looks at the median alone, and the
        // librsvg row, being the reference, gets none.
        std::printf("  %-28s %9.3f %9.3f %8.2f %8.2f  %s\n", contender.name.c_str(), min, mid, peer_min / min,
            peer_median / mid,
            &contender == &contenders[0] ? ""
                : peer_median / mid >= 3 ? "meets 3x"
                                         : "below 3x");
        if (&contender != &contenders[0])
            state.counters[contender.key] = peer_median / mid;
    }
    std::printf("  (x: librsvg's time over ours; the goal is an x median >= 3 and under 16.7 ms)\n\n");
    Mannequin::reset();
}
BENCHMARK(BM_RedressAgainstLibrsvg)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FourAvatarsFrame(benchmark::State& state)
{
    context();
    load_content();
    // Set before the avatars are made and posed below, so that there is a current emoji when
    // setPose runs.
    GameState::curr_emoji = Assets::emoji_list.begin()->first;
    vx::Stage stage(context());
    std::vector<std::unique_ptr<Mannequin>> avatars;
    for (char const* id : { "1", "1_1", "2", "3" }) {
        // "1" and "1_1" both begin with 1, so they share the player in slot p1, who is simply
        // stood there twice.
        stand(std::string("p") + id[0]);
        avatars.push_back(std::make_unique<Mannequin>(id));
        avatars.back()->update_equip();
        avatars.back()->setPose();
        stage.add_child(avatars.back()->display());
        // The size is read after the push, so the first avatar stands at 280, the second at 440,
        // and so on in steps of 160.
        avatars.back()->display()->set_x(static_cast<float>(120 + 160 * avatars.size()));
        avatars.back()->display()->set_y(600);
    }
    auto& painter = context().painter();
    int calls = 0;
    for (auto _ : state) {
        // Time moves on by a sixtieth of a second per frame, so the skeletons are drawn in motion
        // as at 60 frames a second.
        Assets::skeleton_clock.advance(1.0 / 60);
        // Reset for each frame, so the counter reports the draw calls of the last frame and not a
        // running sum.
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
    // The first re-dresses fill caches and pools. Doing 50 before the first reading keeps that
    // one-time memory out of the growth. The same editor is used throughout, so later rounds can
    // reuse pictures it already drew.
    for (int i = 0; i < 50; ++i)
        editor.update_equip();
    long const before = resident_kib();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            editor.update_equip();
        // Waits for outstanding graphics work before memory is read again.
        context().read_pixels(0, 0, 1, 1);
    }
    state.counters["resident_before_kib"] = static_cast<double>(before);
    // Growth covers all 1000 re-dresses together: 1000 KiB would mean about 1 KiB for each.
    state.counters["resident_growth_kib"] = static_cast<double>(resident_kib() - before);
}
BENCHMARK(BM_ResidentOver1000Redresses)->Iterations(1)->Unit(benchmark::kMillisecond);

}
