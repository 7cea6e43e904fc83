#pragma once

#include "sticker/StickerOptions.h"

#include <vector>

// The stickers of --batch LIST: a JSON list of objects with the keys "emoji", "out",
// "p1", "p2", "p3", "caption", "format" (texts) and "animated", "transparent", "outline"
// (true or false). What an entry leaves out comes from the command line.
class StickerBatch {
public:
    // Throws StickerError naming the list, the entry and the fault.
    static std::vector<StickerOptions> read(StickerOptions const& defaults);
};
