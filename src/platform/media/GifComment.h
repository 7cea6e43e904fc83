#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// A GIF89a Comment Extension that carries a sticker's description for screen readers. GIF asks
// for 7-bit ASCII in comments; the text goes in as UTF-8, which is what readers meet today.
class GifComment {
public:
    // The comment goes after the colour table and any application extension (the loop count),
    // before the first frame. An empty text adds nothing. Throws MediaError for bytes that are
    // not a GIF89a file.
    static std::vector<std::uint8_t> with_description(std::vector<std::uint8_t> const& gif, std::string const& text);
};

}
