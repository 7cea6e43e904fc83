/*
 * Inserts a description into a finished GIF as a comment extension, without decoding the pictures.
 * The helpers walk the block structure to find an offset, and with_description() copies the bytes
 * before it, writes the comment and copies the rest unchanged. Structure that runs past the end
 * raises MediaError.
 */
#include "platform/media/GifComment.h"

#include "platform/media/MediaError.h"

#include <algorithm>
#include <cstring>

namespace vx {

namespace {

constexpr std::uint8_t EXTENSION = 0x21;
constexpr std::uint8_t APPLICATION = 0xFF;
constexpr std::uint8_t COMMENT = 0xFE;
constexpr std::size_t SUB_BLOCK = 255;
// Signature and version, then the logical screen descriptor.
constexpr std::size_t AFTER_SCREEN = 6 + 7;

std::size_t after_colour_table(std::vector<std::uint8_t> const& gif)
{
    std::uint8_t packed = gif[10];
    if ((packed & 0x80) == 0)
        return AFTER_SCREEN;
    // The low three bits give the table size: 7 means 256 colours of 3 bytes, so the next block
    // starts at 13 + 768 = 781.
    return AFTER_SCREEN + 3 * (std::size_t { 2 } << (packed & 0x07));
}

// Past one extension block: introducer, label, sub-blocks up to the empty one.
std::size_t after_extension(std::vector<std::uint8_t> const& gif, std::size_t at)
{
    at += 2;
    while (at < gif.size() && gif[at] != 0)
        at += 1 + gif[at];
    if (at >= gif.size())
        throw MediaError("GIF comment: an extension block runs past the end of the file");
    return at + 1;
}

}

std::vector<std::uint8_t> GifComment::with_description(std::vector<std::uint8_t> const& gif, std::string const& text)
{
    if (gif.size() < AFTER_SCREEN || std::memcmp(gif.data(), "GIF89a", 6) != 0)
        throw MediaError("GIF comment: the bytes are not a GIF89a file");
    auto at = after_colour_table(gif);
    if (at > gif.size())
        throw MediaError("GIF comment: the colour table runs past the end of the file");
    if (text.empty())
        return gif;
    // Stepping over application extensions keeps the loop count ahead of the comment.
    while (at + 1 < gif.size() && gif[at] == EXTENSION && gif[at + 1] == APPLICATION)
        at = after_extension(gif, at);

    std::vector<std::uint8_t> out(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), { EXTENSION, COMMENT });
    // One length byte counts each sub-block, so 300 bytes go out as 255 and 45. An empty sub-block
    // would end the comment early.
    for (std::size_t from = 0; from < text.size(); from += SUB_BLOCK) {
        auto size = std::min(SUB_BLOCK, text.size() - from);
        out.push_back(static_cast<std::uint8_t>(size));
        out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(from),
            text.begin() + static_cast<std::ptrdiff_t>(from + size));
    }
    out.push_back(0);
    out.insert(out.end(), gif.begin() + static_cast<std::ptrdiff_t>(at), gif.end());
    return out;
}

}
