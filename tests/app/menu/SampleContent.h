#pragma once

#include "app/util/StaticPictures.h"
#include "platform/skeletondata/SkeletonPack.h"
#include "platform/vector/Pack.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The generated sample content as the boot hands it to the screens: the picture packs
// registered, both catalogues, the translations, the skeleton pack, and the static texture table.
class SampleContent {
public:
    static std::filesystem::path folder();
    static std::vector<std::uint8_t> read(std::filesystem::path const& file);
    static nlohmann::json stream(std::string const& id);
    // The picture pack `name`, read and parsed but not registered.
    static vx::Pack pack(std::string const& name);
    // The avatar's skeleton pack.
    static vx::SkeletonPack skeleton();
    // Registers and builds everything but the textures.
    static void load();
    // Every picture of the packs whose entry name ends in "::png", by the name before it. Needs a
    // graphics context.
    static StaticPictures static_pictures();
    // The user Aiko (player "7", 1250 coins, the emoji "15" owned) in place "p1", wearing and
    // owning her sailor outfit of the sample catalogue, with "11" as the previous emoji. After load().
    static void stand_user_in_outfit(int skin = 1);
};
