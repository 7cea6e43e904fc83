#pragma once

#include "platform/text/TextStyle.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class FontFace;
class FontLibrary;

// A text shaped with HarfBuzz, broken into lines and aligned in a box. Positions are in stage
// units from the box's top-left corner; indexes count code points of the text. Lines break at
// line feeds and, with wrapping on, where the next word would pass the box width (see
// docs/text.md for where CJK and Thai lines may break).
class TextLayout {
public:
    struct Glyph {
        FontFace* face { nullptr };
        std::uint32_t id { 0 };
        // The pen position on the baseline.
        float x { 0 };
        float y { 0 };
        bool embolden { false };
    };
    struct Line {
        // Code points [first, end), without the line feed.
        int first { 0 };
        int end { 0 };
        float x { 0 };
        float top { 0 };
        float baseline { 0 };
        float width { 0 };
        float height { 0 };
    };

    TextLayout() = default;
    // `box_width` 0 or less: the box is as wide as the widest line and nothing wraps.
    static TextLayout make(std::string_view text, TextStyle const& style, float box_width, FontLibrary& fonts);

    float size() const { return m_size; }
    // The box: `box_width` when one was given, else the widest line.
    float width() const { return m_width; }
    float height() const { return m_height; }
    // The widest line, whatever the box.
    float text_width() const { return m_text_width; }
    int length() const { return static_cast<int>(m_advances.size()); }
    std::vector<Glyph> const& glyphs() const { return m_glyphs; }
    std::vector<Line> const& lines() const { return m_lines; }

    // Where a caret before code point `index` (0..length) stands: x on its line and the line.
    float caret_x(int index) const;
    int line_of(int index) const;
    // The caret position nearest to a point of the box.
    int index_at(float x, float y) const;

private:
    std::vector<Glyph> m_glyphs;
    std::vector<Line> m_lines;
    // Per code point: its share of the line's advance (a cluster's advance sits on its first
    // code point), and whether a caret may stand before it.
    std::vector<float> m_advances;
    std::vector<bool> m_cluster_start;
    float m_size { 0 };
    float m_width { 0 };
    float m_height { 0 };
    float m_text_width { 0 };
};

}
