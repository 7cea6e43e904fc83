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
// units from the box's top-left corner; indexes count code points of the text (logical order).
// Each paragraph is ordered by the Unicode bidirectional algorithm, so right-to-left runs read
// from the right. Lines break at line feeds and, with wrapping on, at the line breaking rules'
// opportunities where the next word would pass the box width (docs/text.md).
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

    // A piece of a line from `left` to `right`.
    struct Span {
        int line { 0 };
        float left { 0 };
        float right { 0 };
    };

    // Where a caret before code point `index` (0..length) stands: x on its line and the line.
    // Before a character it stands at the character's leading edge (its left in a left-to-right
    // run, its right in a right-to-left one); at a line's end, at the trailing edge of the last.
    float caret_x(int index) const;
    int line_of(int index) const;
    // The caret position nearest to a point of the box.
    int index_at(float x, float y) const;
    // The caret position next to `index` on its line, to the right (`direction` > 0) or to the
    // left, as it looks; `index` itself when there is none.
    int visual_neighbour(int index, int direction) const;
    // Where the code points [first, end) show: one span per piece of a line, left to right.
    std::vector<Span> spans(int first, int end) const;

private:
    friend class LayoutBuilder;

    // The edges of the cluster that `index` is in.
    int cluster_of(int index) const;
    float leading_edge(int cluster) const;
    float trailing_edge(int cluster) const;

    std::vector<Glyph> m_glyphs;
    std::vector<Line> m_lines;
    // Per code point: its share of the line's advance (a cluster's advance sits on its first
    // code point), where its cluster starts on the line, whether it reads right to left,
    // whether a shaped cluster starts there, and whether a caret may stand before it.
    std::vector<float> m_advances;
    std::vector<float> m_left;
    std::vector<bool> m_right_to_left;
    std::vector<bool> m_shaped_start;
    std::vector<bool> m_cluster_start;
    float m_size { 0 };
    float m_width { 0 };
    float m_height { 0 };
    float m_text_width { 0 };
};

}
