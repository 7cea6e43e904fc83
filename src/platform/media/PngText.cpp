#include "platform/media/PngText.h"

#include "platform/media/MediaError.h"

#include <zlib.h>

#include <array>
#include <cstring>

namespace vx {

namespace {

constexpr std::array<std::uint8_t, 8> SIGNATURE { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
// Signature, then the header chunk: length, type, 13 bytes, CRC.
constexpr std::size_t AFTER_HEADER = 8 + 4 + 4 + 13 + 4;

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}

std::vector<std::uint8_t> PngText::with_description(std::vector<std::uint8_t> const& png, std::string const& text)
{
    if (png.size() < AFTER_HEADER || std::memcmp(png.data(), SIGNATURE.data(), SIGNATURE.size()) != 0
        || std::memcmp(png.data() + 12, "IHDR", 4) != 0)
        throw MediaError("PNG text: the bytes are not a PNG file");
    if (text.empty())
        return png;
    // Keyword, no compression, no language, no translated keyword, then the text.
    std::vector<std::uint8_t> body { 'i', 'T', 'X', 't' };
    for (char c : std::string("Description"))
        body.push_back(static_cast<std::uint8_t>(c));
    body.insert(body.end(), { 0, 0, 0, 0, 0 });
    body.insert(body.end(), text.begin(), text.end());

    std::vector<std::uint8_t> out(png.begin(), png.begin() + AFTER_HEADER);
    put_u32(out, static_cast<std::uint32_t>(body.size() - 4));
    out.insert(out.end(), body.begin(), body.end());
    put_u32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    out.insert(out.end(), png.begin() + AFTER_HEADER, png.end());
    return out;
}

}
