#include "platform/media/AvCodecs.h"

#include "platform/media/MediaError.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/StandardDirectories.h"

#include <dlfcn.h>

#include <filesystem>

namespace vx {

namespace {

constexpr char const* ENTRY = "vx_ffmpeg_codecs";

// An installed program finds the library under its prefix; one in the build tree where it was
// built.
std::vector<std::filesystem::path> places()
{
    std::vector<std::filesystem::path> result;
    try {
        result.push_back(StandardDirectories::executable_folder() / ".." / VX_FFMPEG_INSTALLED);
    } catch (StoreError const&) {
        // Without its own folder the program can only look where the build made the library.
    }
    result.emplace_back(VX_FFMPEG_BUILT);
    return result;
}

AvCodecs const& load()
{
    std::string tried;
    for (auto const& place : places()) {
        tried += (tried.empty() ? "" : ", ") + place.lexically_normal().string();
        std::error_code error;
        if (!std::filesystem::exists(place, error))
            continue;
        // Kept loaded for the life of the process.
        void* library = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
            throw MediaError(std::string("FFmpeg: the library of its codecs cannot be loaded: ") + dlerror());
        auto* entry = reinterpret_cast<AvCodecs const& (*)()>(dlsym(library, ENTRY));
        if (!entry)
            throw MediaError(place.string() + ": has no " + ENTRY + "; it is not the library of FFmpeg's codecs");
        return entry();
    }
    throw MediaError("FFmpeg: the library of its codecs is not installed (looked for " + tried + ")");
}

}

AvCodecs const& AvCodecs::loaded()
{
    static AvCodecs const& codecs = load();
    return codecs;
}

}
