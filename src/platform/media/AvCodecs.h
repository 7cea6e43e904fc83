#pragma once

#include "platform/media/Clip.h"
#include "platform/media/StickerProbe.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vx {

// FFmpeg's encoders and decoders (WebM, APNG, GIF, palette PNG), in a library of their own
// that is loaded the first time a sticker needs one: FFmpeg's libraries, with the hundred and
// more they bring, take longer to load than a WebP sticker takes to make. The library takes from
// the program only what every program that encodes stickers links (Bitmap, Clip, MediaError,
// StickerProbe); anything more would be missing from a program that never calls it itself, so
// what wraps FFmpeg's output (a PNG's text chunk, a GIF's comment) stays on this side.
class AvCodecs {
public:
    enum class Kind { WEBM, APNG, GIF, PNG };

    virtual ~AvCodecs() = default;

    // WEBM: `level` is VP9's constant-quality factor (0 best to 63). APNG, GIF, PNG: the
    // palette's size (4 to 256), or 0 for full colour (APNG only). PNG makes one picture of
    // the first frame. The description goes into WebM's own DESCRIPTION tag; the other files
    // come back without it.
    virtual std::vector<std::uint8_t> encode(
        Clip const& clip, Kind kind, int level, std::string const& description) const = 0;
    // The facts of a WebM, PNG, APNG or GIF file, its pictures decoded.
    virtual StickerProbe::Facts probe(std::span<std::uint8_t const> bytes) const = 0;

    // Loads the library on first use; MediaError naming it when it cannot be loaded.
    static AvCodecs const& loaded();
};

}
