#pragma once

#include "platform/codec/Bitmap.h"

#include <filesystem>

namespace vx {

// One picture of many renders from the built packs, for a person to look the art over:
// equipment drawings as the wardrobe shows them, emoji frames as the frame composes their
// layers, thumbnails and interface pictures.
class ContactSheet {
public:
    static Bitmap make(std::filesystem::path const& packs_folder);
};

}
