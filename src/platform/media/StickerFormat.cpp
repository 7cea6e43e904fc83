/*
 * Holds the fixed table of sticker formats and looks entries up by name or id. Lookups return
 * references into that table, so they stay valid for the whole run and callers need not copy them.
 * StickerEncoder reads a 0 in the size, length or rate limits as no limit.
 */
#include "platform/media/StickerFormat.h"

#include "platform/media/MediaError.h"

#include <array>

namespace vx {

namespace {

constexpr std::size_t KB = 1024;

// Where each limit comes from: docs/stickers/README.md.
constexpr std::array<StickerFormat, 5> FORMATS { {
    { StickerFormat::Id::PNG, "png", ".png", "image/png", true, false, 512, 100 * KB, 0, 0, 0 },
    { StickerFormat::Id::WEBP, "webp", ".webp", "image/webp", true, true, 512, 100 * KB, 500 * KB, 10, 0 },
    { StickerFormat::Id::WEBM, "webm", ".webm", "video/webm", false, true, 512, 0, 256 * KB, 3, 30 },
    { StickerFormat::Id::APNG, "apng", ".png", "image/apng", false, true, 512, 0, 300 * KB, 0, 0 },
    // GIF counts delays in hundredths of a second: 25 a second is the fastest even rate.
    { StickerFormat::Id::GIF, "gif", ".gif", "image/gif", true, true, 512, 0, 0, 0, 25 },
} };

}

std::span<StickerFormat const> StickerFormat::all()
{
    return FORMATS;
}

// The match is exact and case-sensitive: "webp" is found, "WebP" throws, and the message lists the
// accepted names.
StickerFormat const& StickerFormat::named(std::string_view name)
{
    for (auto const& format : FORMATS)
        if (name == format.name)
            return format;
    throw MediaError("no sticker format \"" + std::string(name) + "\"; there are " + names());
}

// Searches by id, so the table's order need not follow the enum's.
StickerFormat const& StickerFormat::of(Id id)
{
    for (auto const& format : FORMATS)
        if (format.id == id)
            return format;
    throw MediaError("StickerFormat: unknown format id");
}

std::string StickerFormat::names()
{
    std::string text;
    for (auto const& format : FORMATS)
        text += (text.empty() ? "" : ", ") + std::string(format.name);
    return text;
}

}
