/*
 * Writes a description into a PNG as an uncompressed iTXt chunk and reads it back. Both directions
 * work on the chunk layout alone and never decode the picture. with_description() puts its chunk
 * straight after the header, and description() returns the first match, so a new text takes
 * precedence over one already in the file.
 */
#include "platform/media/PngText.h"

#include "platform/media/MediaError.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace vx {

namespace {

constexpr std::array<std::uint8_t, 8> SIGNATURE { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
// Signature, then the header chunk: length, type, 13 bytes, CRC.
constexpr std::size_t AFTER_HEADER = 8 + 4 + 4 + 13 + 4;

constexpr std::string_view KEYWORD = "Description";

std::uint32_t get_u32(std::span<std::uint8_t const> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16
        | static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// An iTXt body: keyword, compression flag and method, language, translated keyword, text.
std::optional<std::string> description_in(std::string_view body)
{
    // The 3 covers the keyword's closing zero, the compression flag and the method, so the reads
    // and cuts below stay inside the body.
    if (body.size() < KEYWORD.size() + 3 || body.substr(0, KEYWORD.size() + 1) != std::string(KEYWORD) + '\0')
        return std::nullopt;
    body.remove_prefix(KEYWORD.size() + 1);
    if (body[0] != 0)
        return std::nullopt;
    body.remove_prefix(2);
    // Language and translated keyword may be empty, but each still ends in a zero; the text after
    // them has none and runs to the chunk's end.
    for (int skipped = 0; skipped < 2; ++skipped) {
        auto end = body.find('\0');
        if (end == std::string_view::npos)
            return std::nullopt;
        body.remove_prefix(end + 1);
    }
    return std::string(body);
}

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
    for (char c : KEYWORD)
        body.push_back(static_cast<std::uint8_t>(c));
    // Five zeros: the keyword's end, compression flag, compression method, empty language, empty
    // translated keyword.
    body.insert(body.end(), { 0, 0, 0, 0, 0 });
    body.insert(body.end(), text.begin(), text.end());

    std::vector<std::uint8_t> out(png.begin(), png.begin() + AFTER_HEADER);
    // The length field counts the data without the four type bytes, whereas the CRC below covers
    // both. A 5-byte text gives 11 + 5 + 5 = 21.
    put_u32(out, static_cast<std::uint32_t>(body.size() - 4));
    out.insert(out.end(), body.begin(), body.end());
    put_u32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    out.insert(out.end(), png.begin() + AFTER_HEADER, png.end());
    return out;
}

std::string PngText::description(std::span<std::uint8_t const> png)
{
    if (png.size() < SIGNATURE.size() || std::memcmp(png.data(), SIGNATURE.data(), SIGNATURE.size()) != 0)
        return {};
    // Length, type, data, CRC.
    for (std::size_t at = SIGNATURE.size(); at + 12 <= png.size();) {
        std::size_t length = get_u32(png, at);
        // The loop condition guarantees 12 bytes from here, so the subtraction cannot wrap, and a
        // length too large for the file ends the search.
        if (length > png.size() - at - 12)
            return {};
        if (std::memcmp(png.data() + at + 4, "iTXt", 4) == 0) {
            std::string_view body(reinterpret_cast<char const*>(png.data() + at + 8), length);
            if (auto text = description_in(body))
                return *text;
        }
        at += 12 + length;
    }
    return {};
}

}
