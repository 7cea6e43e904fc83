#include "platform/media/AvCodecs.h"

#include "platform/media/MediaError.h"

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
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        result.push_back(executable.parent_path() / ".." / VX_FFMPEG_INSTALLED);
    result.emplace_back(VX_FFMPEG_BUILT);
    return result;
}

AvCodecs const& load()
{
    std::string reasons;
    for (auto const& place : places()) {
        std::error_code error;
        if (!std::filesystem::exists(place, error))
            continue;
        // Kept loaded for the life of the process.
        void* library = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            reasons += std::string("; ") + dlerror();
            continue;
        }
        auto* entry = reinterpret_cast<AvCodecs const& (*)()>(dlsym(library, ENTRY));
        if (!entry)
            throw MediaError(place.string() + ": has no " + ENTRY);
        return entry();
    }
    throw MediaError(std::string("FFmpeg: the library of its codecs (") + VX_FFMPEG_BUILT + ") cannot be loaded"
        + (reasons.empty() ? ": it is not installed" : reasons));
}

}

AvCodecs const& AvCodecs::loaded()
{
    static AvCodecs const& codecs = load();
    return codecs;
}

}
