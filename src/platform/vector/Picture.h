#pragma once

#include "platform/codec/Bitmap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vx {

// A PNG or JPEG picture of a pack, kept encoded and decoded whenever it is asked for:
// its one user turns it into a texture once, so a decoded copy would only cost memory.
class Picture {
public:
    enum class Format { Png, Jpeg };

    // Throws PackError when the bytes are neither PNG nor JPEG.
    Picture(std::string pack, std::string entry, std::vector<std::uint8_t> encoded);

    static std::optional<Format> sniff(std::span<std::uint8_t const> bytes);

    Format format() const { return m_format; }
    std::string const& pack() const { return m_pack; }
    std::string const& entry() const { return m_entry; }
    std::vector<std::uint8_t> const& encoded() const { return m_encoded; }
    // Throws PackError naming the pack and the entry when the data is damaged.
    Bitmap decode() const;

private:
    std::string m_pack;
    std::string m_entry;
    std::vector<std::uint8_t> m_encoded;
    Format m_format;
};

}
