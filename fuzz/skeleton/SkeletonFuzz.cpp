// Input: a mode byte, then either a whole pack archive (mode 0) or the text of skeleton.json,
// packed here with two small pictures "a.png" and "b.png" so that mutations reach the document.
// A pack that parses is built, played and laid out skeleton by skeleton.

#include "platform/codec/Png.h"
#include "platform/codec/ZipArchive.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonDisplay.h"
#include "platform/skeleton/SkeletonFactory.h"
#include "platform/skeletondata/SkeletonError.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint8_t> picture(int width, int height)
{
    vx::Bitmap bitmap(width, height);
    bitmap.fill(0x336699FF);
    return vx::Png::encode(bitmap);
}

std::vector<std::uint8_t> pack_of(std::uint8_t const* document, std::size_t size)
{
    static std::vector<std::uint8_t> const a = picture(2, 3);
    static std::vector<std::uint8_t> const b = picture(4, 1);
    vx::ZipArchive::NewEntry const entries[] = {
        { "skeleton.json", { document, size } },
        { "a.png", a },
        { "b.png", b },
    };
    return vx::ZipArchive::write(entries);
}

void exercise(vx::SkeletonFactory& factory)
{
    for (auto const& data : factory.pack().skeletons()) {
        auto skeleton = factory.build(data.name);
        for (auto const& animation : data.animations) {
            skeleton->play(animation.name);
            for (double step : { 0.0, 0.3, 1.7, 1e3 })
                skeleton->advance(step);
            skeleton->display()->bounds();
        }
        for (auto const& bone : data.bones)
            skeleton->find_bone(bone.name, vx::Skeleton::Search::DEEP);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::vector<std::uint8_t> bytes
        = data[0] == 0 ? std::vector<std::uint8_t>(data + 1, data + size) : pack_of(data + 1, size - 1);
    try {
        exercise(*vx::SkeletonFactory::parse("fuzz.zip", std::move(bytes)));
    } catch (vx::SkeletonError const&) {
    }
    return 0;
}
