#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vx {

// A file format a messenger takes stickers in, with the limits it refuses a sticker over.
// A limit of 0 means the format sets none.
struct StickerFormat {
    enum class Id { PNG, WEBP, WEBM, APNG, GIF };

    Id id;
    char const* name;
    char const* extension;
    char const* mime_type;
    bool still;
    bool animated;
    // Every sticker is a square of this side.
    int side;
    std::size_t still_bytes;
    std::size_t animated_bytes;
    double max_seconds;
    int max_frames_per_second;

    std::size_t byte_limit(bool moving) const { return moving ? animated_bytes : still_bytes; }

    static std::span<StickerFormat const> all();
    // Throws MediaError naming the formats there are.
    static StickerFormat const& named(std::string_view name);
    static StickerFormat const& of(Id id);
    // "png, webp, ..." for messages and usage lines.
    static std::string names();
};

}
