#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vx {

// The Unicode bidirectional algorithm, by ICU: embedding levels of a paragraph (even: left to
// right, odd: right to left) and the visual order of a line.
class Bidi {
public:
    struct Paragraph {
        // Its direction, from its first strong character (left to right when it has none).
        std::uint8_t level { 0 };
        // Per code point.
        std::vector<std::uint8_t> levels;
    };

    static Paragraph paragraph(std::u32string_view text);
    // For each visual position, left to right, the index of the code point shown there.
    static std::vector<int> visual_order(std::vector<std::uint8_t> const& levels);
};

}
