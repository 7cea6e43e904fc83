#pragma once

#include "app/util/StaticPictures.h"

#include <filesystem>

// Loads a content folder as the back end serves it (packs/*.vxp with the skeleton pack
// "mannequin", config_stream/equip, emoji and txt_emoji) into the app's tables: the pack
// registry, the catalogues, the translations and the skeleton pack. Needs a graphics context.
class StickerContent {
public:
    // Throws StickerError naming the missing or damaged file.
    static void load(std::filesystem::path const& folder);
    // The static pictures the frame draws with, from the loaded packs.
    static StaticPictures frame_pictures();
};
