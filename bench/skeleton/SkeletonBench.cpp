// One frame of five avatar-sized skeletons (about 90 bones each, most inside child skeletons,
// every bone with its own picture): advancing alone, and advancing and drawing them headless.

#include "platform/codec/Png.h"
#include "platform/codec/ZipArchive.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Painter.h"
#include "platform/gfx/Stage.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeleton/SkeletonDisplay.h"
#include "platform/skeleton/SkeletonFactory.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Thirteen of the 17 main bones carry a part of six bones, so an avatar has 17 + 13 * 6 = 95
// bones.
constexpr int MAIN_BONES = 17;
constexpr int PART_BONES = 6;
constexpr int AVATARS = 5;

// Writes one bone as JSON. display is a ready-made "picture" or "skeleton" pair, and an empty
// parent leaves the field out, which marks a root. Names are inserted without escaping, so they
// must not contain quotes or backslashes.
std::string bone(std::string const& name, std::string const& parent, int x, int y, std::string const& display)
{
    std::string text = R"({ "name": ")" + name + R"(", "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y);
    if (!parent.empty())
        text += R"(, "parent": ")" + parent + "\"";
    return text + ", " + display + " }";
}

// std::to_string writes six decimals, so a value of 30 appears as 30.000000, still a valid JSON
// number.
std::string key(double time, double value)
{
    return R"({ "time": )" + std::to_string(time) + R"(, "value": )" + std::to_string(value) + R"(, "curve": "ease" })";
}

// 17 main bones, each with a picture or a child skeleton of six bones, and a looping pose that
// turns and moves every main bone; each part skeleton has a skin animation.
std::vector<std::uint8_t> avatar_pack()
{
    // files and file_names grow together: the same index in both belongs to one picture when the
    // archive is written.
    std::vector<std::vector<std::uint8_t>> files;
    std::vector<std::string> file_names;
    std::string pictures;
    // Encodes a picture, lists it in the JSON and returns the pair that a bone uses to refer to
    // it.
    auto add_picture = [&](std::string const& name) {
        vx::Bitmap bitmap(24, 24);
        // The number of files so far shifts the colour, so no two pictures are alike: the first is
        // 0x806040FF, the second 0x816243FF. The last byte stays FF.
        bitmap.fill(0x806040FF + static_cast<std::uint32_t>(files.size()) * 0x01020300);
        files.push_back(vx::Png::encode(bitmap));
        file_names.push_back(name + ".png");
        pictures += (pictures.empty() ? "" : ",") + std::string("\"") + name + R"(": { "file": ")" + name
            + R"(.png", "x": 12, "y": 4 })";
        return "\"picture\": \"" + name + "\"";
    };

    std::string skeletons;
    std::string main_bones;
    std::string pose_tracks;
    for (int m = 0; m < MAIN_BONES; ++m) {
        std::string const name = "Main " + std::to_string(m);
        std::string display;
        // The first 13 main bones hold a part skeleton; the last four, 13 to 16, show a picture
        // directly.
        if (m < 13) {
            std::string const part = "part" + std::to_string(m);
            std::string part_bones;
            std::string skin;
            for (int p = 0; p < PART_BONES; ++p) {
                std::string const part_bone = "Bone " + std::to_string(p);
                part_bones += (p ? "," : "")
                    + bone(part_bone, p ? "Bone 0" : "", p, p * 2, add_picture(part + "_" + std::to_string(p)));
                // The skin gives each bone its neighbour's picture: Bone 0 takes number 1, and
                // Bone 5 wraps round to number 0. A picture may be named here before it is added,
                // as the document is put together only after the loops.
                skin += (p ? "," : "") + std::string("\"") + part_bone + R"(": [ { "time": 0, "picture": ")" + part
                    + "_" + std::to_string((p + 1) % PART_BONES) + R"(" } ])";
            }
            // The leading comma is unconditional because these parts are appended after the
            // "avatar" skeleton in the document.
            skeletons += ",\"" + part + R"(": { "bones": [)" + part_bones + R"(], "animations": { "skin_2": {
                "duration": 0, "pictures": { )"
                + skin + " } } } }";
            display = "\"skeleton\": \"" + part + "\"";
        } else {
            display = add_picture("main_" + std::to_string(m));
        }
        main_bones += (m ? "," : "") + bone(name, m ? "Main 0" : "", m * 3, m * 4, display);
        // Over the two seconds of the pose each main bone turns from 0 to 30 and back while its x
        // goes from 0 to 5.
        pose_tracks += (m ? "," : "") + std::string("\"") + name + R"(": { "rotation": [ )" + key(0, 0) + ", "
            + key(1, 30) + ", " + key(2, 0) + R"( ], "x": [ )" + key(0, 0) + ", " + key(2, 5) + " ] }";
    }
    std::string const document = R"({ "pictures": { )" + pictures + R"( }, "skeletons": { "avatar": { "bones": [ )"
        + main_bones + R"( ], "animations": { "pose": { "duration": 2, "loop": true, "bones": { )" + pose_tracks
        + " } } } }" + skeletons + " } }";

    std::vector<vx::ZipArchive::NewEntry> entries;
    // This entry is only a pointer and a size into document, which has to stay alive until the
    // archive is written.
    entries.push_back({ "skeleton.json", { reinterpret_cast<std::uint8_t const*>(document.data()), document.size() } });
    for (std::size_t i = 0; i < files.size(); ++i)
        entries.push_back({ file_names[i], files[i] });
    return vx::ZipArchive::write(entries);
}

// Five avatars from one factory, all playing and driven by one clock. The clock is given
// references to the skeletons; unique_ptr keeps their addresses fixed while the vector grows.
// Members are destroyed in reverse order, so the clock goes first and the factory last.
struct Avatars {
    Avatars()
        : factory(vx::SkeletonFactory::parse("avatar.zip", avatar_pack()))
    {
        for (int i = 0; i < AVATARS; ++i) {
            auto& avatar = skeletons.emplace_back(factory->build("avatar"));
            avatar->play("pose");
            for (auto& main : avatar->bones()) {
                // Bones that show a picture have no child skeleton, so the pointer is tested
                // first.
                if (main.child())
                    main.child()->play("skin_2");
            }
            clock.add(*avatar);
        }
    }

    std::shared_ptr<vx::SkeletonFactory> factory;
    std::vector<std::unique_ptr<vx::Skeleton>> skeletons;
    vx::SkeletonClock clock;
};

void BM_AdvanceFiveAvatars(benchmark::State& state)
{
    Avatars avatars;
    for (auto _ : state)
        avatars.clock.advance(1.0 / 60);
    // Five avatars of 95 bones make 475.
    state.counters["bones"] = static_cast<double>(avatars.skeletons.size() * (MAIN_BONES + 13 * PART_BONES));
}
BENCHMARK(BM_AdvanceFiveAvatars)->Unit(benchmark::kMicrosecond);

// The stage's own frame (clear) with five avatars on it, 720 x 384 headless.
struct Scene {
    Scene()
        : context(vx::GraphicsOptions { 720, 384, "bench", true })
        , stage(context)
    {
        for (std::size_t i = 0; i < avatars.skeletons.size(); ++i) {
            auto const& display = avatars.skeletons[i]->display();
            // The five avatars stand at x 60, 190, 320, 450 and 580, all within the 720 wide
            // stage.
            display->set_position(60.0f + 130.0f * static_cast<float>(i), 100);
            stage.add_child(display);
        }
    }

    // Declared in the order of need: the stage is built from the context, and the avatars exist
    // before the constructor body adds their displays. They are destroyed the other way round.
    vx::GraphicsContext context;
    vx::Stage stage;
    Avatars avatars;
};

// The main thread's work for a frame: posing, and handing the quads to GL. Its CPU time is the
// one-core cost; the rasteriser (llvmpipe here, the GPU on a device) runs beside it.
void BM_AdvanceAndSubmitFiveAvatars(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.avatars.clock.advance(1.0 / 60);
        scene.stage.render();
    }
    // Waits for the outstanding drawing once, after timing has ended, so the loop above measures
    // submission only.
    benchmark::DoNotOptimize(scene.stage.read_back_buffer(0, 0, 1, 1));
    // The painter's total divided by the frames drawn gives the draw calls per frame.
    state.counters["draw_calls"] = scene.context.painter().draw_calls() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AdvanceAndSubmitFiveAvatars)->Unit(benchmark::kMicrosecond);

// The same frame waited for until its pixels are there, rasterising included.
void BM_AdvanceAndDrawFiveAvatarsToTheEnd(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.avatars.clock.advance(1.0 / 60);
        scene.stage.render();
        // Reading a pixel back inside the loop makes each frame wait for its own rasterising.
        benchmark::DoNotOptimize(scene.stage.read_back_buffer(0, 0, 1, 1));
    }
}
// Much of this frame is spent waiting for the rasteriser, which the main thread's CPU time would
// miss, so wall time is used.
BENCHMARK(BM_AdvanceAndDrawFiveAvatarsToTheEnd)->Unit(benchmark::kMicrosecond)->UseRealTime();

}
