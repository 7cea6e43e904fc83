/*
 * Accepts encoded bytes only when their first bytes mark them as PNG or JPEG. The constructor
 * settles the format once, and decoding later picks its codec from that without looking at the
 * bytes again.
 */
#include "platform/vector/Picture.h"

#include "platform/codec/Jpeg.h"
#include "platform/codec/Png.h"
#include "platform/vector/PackError.h"

#include <algorithm>
#include <array>

namespace vx {

Picture::Picture(std::string pack, std::string entry, std::vector<std::uint8_t> encoded)
    : m_pack(std::move(pack))
    , m_entry(std::move(entry))
    , m_encoded(std::move(encoded))
{
    // Looks at the member, because the parameter has already been moved from.
    auto format = sniff(m_encoded);
    if (!format)
        throw PackError(m_pack, m_entry, "a picture must be PNG or JPEG");
    m_format = *format;
}

std::optional<Picture::Format> Picture::sniff(std::span<std::uint8_t const> bytes)
{
    static constexpr std::array<std::uint8_t, 8> PNG_SIGNATURE { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    if (bytes.size() >= PNG_SIGNATURE.size() && std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), bytes.begin()))
        return Format::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return Format::Jpeg;
    return std::nullopt;
}

Bitmap Picture::decode() const
{
    try {
        return m_format == Format::Png ? Png::decode(m_encoded) : Jpeg::decode(m_encoded);
    } catch (std::exception const& error) {
        // Codec errors are rethrown as PackError, so that callers learn which entry failed.
        throw PackError(m_pack, m_entry, std::string("cannot decode the picture: ") + error.what());
    }
}

}
