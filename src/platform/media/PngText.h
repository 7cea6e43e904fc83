#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vx {

// A text chunk of a PNG (or APNG) file: an iTXt "Description" in UTF-8, after the header
// chunk, where readers look for it before any picture data.
class PngText {
public:
    // An empty text adds nothing. Throws MediaError for bytes that do not start with a PNG signature and header chunk.
    static std::vector<std::uint8_t> with_description(std::vector<std::uint8_t> const& png, std::string const& text);
    // The text of the file's first uncompressed iTXt "Description"; empty when it has none or the
    // chunks run short.
    static std::string description(std::span<std::uint8_t const> png);
};

}
