#pragma once

#include "app/menu/StaticPictures.h"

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
    // Registers and builds everything but the textures.
    static void load();
    // Every picture of the packs whose entry name ends in "::png", by the name before it. Needs a
    // graphics context.
    static StaticPictures static_pictures();
};
