/*
 * Turns UTF-8 text into placed glyphs, lines and the tables that caret queries read. A Builder
 * serves one call of TextLayout::make: it shapes and breaks the text a paragraph at a time, then
 * places all lines in one pass. Glyph clusters, row limits and table indexes all count code points
 * of the same decoded text, which ties the stages together. The caret methods work from the
 * finished lines and tables and need no font. Glyphs keep raw FontFace pointers, so the faces must
 * outlive any layout that is still to be drawn.
 */
#include "platform/text/TextLayout.h"

#include "platform/text/FontFace.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/Utf8.h"

#include <hb.h>

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

bool is_space(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

bool is_line_feed(char32_t c)
{
    return c == U'\n' || c == U'\r' || c == U'\u2028';
}

bool is_mark(char32_t c)
{
    // The zero-width non-joiner and joiner are format characters, so the category test below would
    // miss them.
    if (c == U'\u200C' || c == U'\u200D')
        return true;
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return false;
    }
}

// Han, kana, Hangul, CJK punctuation and full-width forms: a line may break on either side.
bool is_cjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool is_thai(char32_t c)
{
    return c >= 0x0E00 && c <= 0x0E7F;
}

// Closing punctuation, small kana and Thai vowels that follow their consonant never start a line.
constexpr std::u32string_view NO_BREAK_BEFORE
    = U"、。，．,.!?！？：；:;)）]］}｝」』】〕〉》ー々ゝゞぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ・"
      U"\u0E30\u0E32\u0E33\u0E45\u0E46\u0E2F";
// Opening brackets and Thai vowels written before their consonant never end a line.
constexpr std::u32string_view NO_BREAK_AFTER = U"(（[［{｛「『【〔〈《\u0E40\u0E41\u0E42\u0E43\u0E44";

// The order of the tests matters. Spaces come first, so a break falls after the last space of a
// group: "ab  cd" can break only in front of "c". A space also overrides the two lists, so a line
// may start with "!" when a space stands before it.
bool may_break(char32_t before, char32_t after)
{
    if (is_space(after))
        return false;
    if (is_space(before))
        return true;
    if (is_mark(after) || NO_BREAK_BEFORE.find(after) != std::u32string_view::npos)
        return false;
    if (NO_BREAK_AFTER.find(before) != std::u32string_view::npos)
        return false;
    if (is_cjk(before) || is_cjk(after))
        return true;
    // Two Latin letters get here and give false, so such words stay whole.
    return is_thai(before) && is_thai(after);
}

// One shaped glyph. `cluster` is an index into the whole text, not into its paragraph or run.
struct Shaped {
    FontFace* face;
    std::uint32_t id;
    int cluster;
    float advance;
    float dx;
    float dy;
    bool embolden;
};

class Builder {
public:
    // The tables are sized from m_text because `text` has been moved from by then; m_text must
    // stay declared before them.
    Builder(std::u32string text, TextStyle const& style, float box_width, FontLibrary& fonts)
        : m_text(std::move(text))
        , m_style(style)
        , m_box_width(box_width)
        , m_fonts(fonts)
        , m_advances(m_text.size(), 0.0f)
        , m_cluster_start(m_text.size() + 1, false)
    {
        // The extra entry stands for the caret after the last code point.
        m_cluster_start[m_text.size()] = true;
        // Replacing tabs one for one keeps indexes equal to those of the caller's text.
        for (char32_t& c : m_text)
            if (c == U'\t')
                c = U' ';
    }

    void run(std::vector<TextLayout::Glyph>& glyphs, std::vector<TextLayout::Line>& lines)
    {
        hb_buffer_t* buffer = hb_buffer_create();
        int length = static_cast<int>(m_text.size());
        int start = 0;
        // `<=` lets an empty paragraph through at the very end, so "a\n" gives two lines and an
        // empty text gives one.
        while (start <= length) {
            int end = start;
            while (end < length && !is_line_feed(m_text[static_cast<std::size_t>(end)]))
                ++end;
            shape_paragraph(buffer, start, end);
            break_paragraph(start, end);
            // "\r\n" is one line feed.
            if (end + 1 < length && m_text[static_cast<std::size_t>(end)] == U'\r'
                && m_text[static_cast<std::size_t>(end) + 1] == U'\n')
                m_cluster_start[static_cast<std::size_t>(++end)] = true;
            if (end < length)
                m_cluster_start[static_cast<std::size_t>(end)] = true;
            start = end + 1;
            if (end == length)
                break;
        }
        hb_buffer_destroy(buffer);
        place(glyphs, lines);
    }

    std::vector<float> take_advances() { return std::move(m_advances); }
    std::vector<bool> take_cluster_start() { return std::move(m_cluster_start); }
    float width() const { return m_width; }
    float text_width() const { return m_text_width; }
    float height() const { return m_height; }

private:
    struct Row {
        int first;
        int end;
        bool wrapped;
    };

    char32_t at(int i) const { return m_text[static_cast<std::size_t>(i)]; }
    float advance(int i) const { return m_advances[static_cast<std::size_t>(i)]; }
    float sum(int first, int end) const
    {
        float total = 0;
        for (int i = first; i < end; ++i)
            total += advance(i);
        return total;
    }

    // Shapes each run of one face and embolden flag and appends its glyphs in text order. The
    // forced left-to-right direction keeps clusters ascending, which place() relies on.
    void shape_paragraph(hb_buffer_t* buffer, int first, int end)
    {
        // Spaces and marks stay in the font of the character before them, so runs do not split
        // between a letter and its accents or at every space.
        std::vector<FontLibrary::Choice> choices(static_cast<std::size_t>(end - first));
        for (int i = first; i < end; ++i) {
            auto& choice = choices[static_cast<std::size_t>(i - first)];
            char32_t c = at(i);
            if (i > first && (is_space(c) || is_mark(c))
                && choices[static_cast<std::size_t>(i - first - 1)].face->has_glyph(c))
                choice = choices[static_cast<std::size_t>(i - first - 1)];
            else
                choice = m_fonts.face_for(c, m_style.bold);
        }
        hb_language_t language = hb_language_from_string(m_fonts.language().c_str(), -1);
        auto const* paragraph = reinterpret_cast<std::uint32_t const*>(m_text.data()) + first;
        int run = first;
        while (run < end) {
            auto const& choice = choices[static_cast<std::size_t>(run - first)];
            int run_end = run + 1;
            while (run_end < end && choices[static_cast<std::size_t>(run_end - first)].face == choice.face
                && choices[static_cast<std::size_t>(run_end - first)].embolden == choice.embolden)
                ++run_end;
            hb_buffer_clear_contents(buffer);
            // The whole paragraph goes in as context, so letters at a run's edge are shaped
            // knowing their neighbours. Clusters then count from the paragraph's start, hence the
            // `first +` below.
            hb_buffer_add_utf32(buffer, paragraph, end - first, static_cast<unsigned>(run - first), run_end - run);
            hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
            hb_buffer_set_language(buffer, language);
            // Fills in only what is still unset, here the script; the direction set above stays.
            hb_buffer_guess_segment_properties(buffer);
            choice.face->set_size(m_style.size);
            hb_shape(choice.face->hb_font(), buffer, nullptr, 0);
            unsigned count = 0;
            hb_glyph_info_t const* infos = hb_buffer_get_glyph_infos(buffer, &count);
            hb_glyph_position_t const* positions = hb_buffer_get_glyph_positions(buffer, &count);
            for (unsigned g = 0; g < count; ++g) {
                int cluster = first + static_cast<int>(infos[g].cluster);
                // Positions come in 1/64 units: 640 is an advance of 10.
                float adv = static_cast<float>(positions[g].x_advance) / 64.0f;
                m_shaped.push_back(
                    { choice.face, infos[g].codepoint, cluster, adv, static_cast<float>(positions[g].x_offset) / 64.0f,
                        static_cast<float>(positions[g].y_offset) / 64.0f, choice.embolden });
                // Several glyphs of one cluster add up on its first code point. If a ligature
                // joins "fi" into one cluster, the "i" keeps an advance of 0 and no cluster start.
                m_advances[static_cast<std::size_t>(cluster)] += adv;
                m_cluster_start[static_cast<std::size_t>(cluster)] = true;
            }
            run = run_end;
        }
    }

    // Fills lines greedily with the pieces between allowed breaks. In a box of 100, with words 40
    // wide and spaces of 10, the second word ends at 90 and its space brings the line to 100; the
    // third would reach 140, so it starts a new row.
    void break_paragraph(int first, int end)
    {
        bool wrap = m_style.wrap && m_box_width > 0;
        if (!wrap) {
            m_rows.push_back({ first, end, false });
            return;
        }
        std::vector<int> breaks { first };
        for (int i = first + 1; i < end; ++i)
            if (m_cluster_start[static_cast<std::size_t>(i)] && may_break(at(i - 1), at(i)))
                breaks.push_back(i);
        breaks.push_back(end);

        float max = m_box_width;
        int line_start = first;
        float line_width = 0;
        for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
            int a = breaks[k];
            int z = breaks[k + 1];
            // Trailing spaces are left out of the fit test and may hang past the box, but they
            // count towards where the next word starts.
            int content_end = z;
            while (content_end > a && is_space(at(content_end - 1)))
                --content_end;
            float content = sum(a, content_end);
            // When `line_start == a` the line is still empty, and breaking here would only add an
            // empty row.
            if (line_start < a && line_width + content > max) {
                m_rows.push_back({ line_start, a, true });
                line_start = a;
                line_width = 0;
            }
            if (line_start == a && content > max) {
                // A word wider than the box breaks between its clusters.
                float width = 0;
                for (int i = a; i < content_end; ++i) {
                    // `i > line_start` gives each row at least one cluster, even in a box narrower
                    // than that. In a box of 25 with clusters of 10, the third would reach 30, so
                    // the row ends after two.
                    if (m_cluster_start[static_cast<std::size_t>(i)] && i > line_start && width + advance(i) > max) {
                        m_rows.push_back({ line_start, i, true });
                        line_start = i;
                        width = 0;
                    }
                    width += advance(i);
                }
                // The word's last part stays open, so the next piece can still join its row.
                line_width = width + sum(content_end, z);
                continue;
            }
            line_width += sum(a, z);
        }
        m_rows.push_back({ line_start, end, false });
    }

    void place(std::vector<TextLayout::Glyph>& glyphs, std::vector<TextLayout::Line>& lines)
    {
        // The primary font sets the least ascent and descent, which gives empty lines their
        // height; a taller fallback font only adds to it.
        FontLibrary::Choice primary = m_fonts.primary(m_style.bold);
        primary.face->set_size(m_style.size);
        float primary_ascent = primary.face->ascent();
        float primary_descent = primary.face->descent();

        for (Row const& row : m_rows) {
            TextLayout::Line line;
            line.first = row.first;
            line.end = row.end;
            int content_end = row.end;
            // Spaces at a wrap would shift centred and right-aligned lines, so the width omits
            // them. They stay within [first, end), and the caret can still pass through them.
            if (row.wrapped)
                while (content_end > row.first && is_space(at(content_end - 1)))
                    --content_end;
            line.width = sum(row.first, content_end);
            lines.push_back(line);
        }

        float text_width = 0;
        for (auto const& line : lines)
            text_width = std::max(text_width, line.width);
        m_text_width = text_width;
        // Has to be set before the loop below, because align_offset() reads it.
        m_width = m_box_width > 0 ? m_box_width : text_width;

        std::size_t next = 0;
        float top = 0;
        for (auto& line : lines) {
            float ascent = primary_ascent;
            float descent = primary_descent;
            std::size_t first_glyph = next;
            // `next` carries on from line to line. The line's glyphs are measured first and placed
            // in a second loop, since the baseline depends on the tallest ascent among them.
            while (next < m_shaped.size() && m_shaped[next].cluster < line.end) {
                if (m_shaped[next].cluster >= line.first) {
                    FontFace* face = m_shaped[next].face;
                    face->set_size(m_style.size);
                    ascent = std::max(ascent, face->ascent());
                    descent = std::max(descent, face->descent());
                }
                ++next;
            }
            line.top = top;
            line.baseline = top + ascent;
            line.height = ascent + descent;
            line.x = align_offset(line.width);
            top += line.height;

            float pen = line.x;
            for (std::size_t g = first_glyph; g < next; ++g) {
                Shaped const& s = m_shaped[g];
                if (s.cluster < line.first)
                    continue;
                // Spaces move the pen but leave no glyph, so a text of spaces alone has an empty
                // glyph list. HarfBuzz's y axis points up and the layout's down, hence the minus
                // on dy.
                if (!is_space(at(s.cluster)))
                    glyphs.push_back({ s.face, s.id, pen + s.dx, line.baseline - s.dy, s.embolden });
                pen += s.advance;
            }
        }
        m_height = top;
    }

    // The offset turns negative when a line is wider than the box: 120 in a box of 100 gives -10
    // centred and -20 right-aligned.
    float align_offset(float line_width) const
    {
        switch (m_style.align) {
        case TextAlign::Center:
            return (m_width - line_width) / 2;
        case TextAlign::Right:
            return m_width - line_width;
        case TextAlign::Left:
            break;
        }
        return 0;
    }

    std::u32string m_text;
    TextStyle m_style;
    float m_box_width;
    FontLibrary& m_fonts;
    std::vector<float> m_advances;
    std::vector<bool> m_cluster_start;
    std::vector<Shaped> m_shaped;
    std::vector<Row> m_rows;
    float m_width { 0 };
    float m_text_width { 0 };
    float m_height { 0 };
};

}

TextLayout TextLayout::make(std::string_view text, TextStyle const& style, float box_width, FontLibrary& fonts)
{
    Builder builder(Utf8::decode(text), style, box_width, fonts);
    TextLayout layout;
    builder.run(layout.m_glyphs, layout.m_lines);
    layout.m_size = style.size;
    layout.m_width = builder.width();
    layout.m_height = builder.height();
    layout.m_text_width = builder.text_width();
    layout.m_advances = builder.take_advances();
    layout.m_cluster_start = builder.take_cluster_start();
    return layout;
}

// At a wrap, one line's end equals the next line's first, and that index belongs to the next line.
// At a line feed the next line starts further on, so the feed's own index belongs to the line it
// ends.
int TextLayout::line_of(int index) const
{
    int count = static_cast<int>(m_lines.size());
    for (int k = 0; k < count; ++k) {
        Line const& line = m_lines[static_cast<std::size_t>(k)];
        bool last = k + 1 == count;
        if (index < line.end || last || m_lines[static_cast<std::size_t>(k) + 1].first > index)
            return k;
    }
    return 0;
}

float TextLayout::caret_x(int index) const
{
    if (m_lines.empty())
        return 0;
    index = std::clamp(index, 0, length());
    Line const& line = m_lines[static_cast<std::size_t>(line_of(index))];
    float x = line.x;
    // Stopping at line.end keeps an index on a line feed at the end of its line. An index inside a
    // cluster lands after the whole cluster.
    for (int i = line.first; i < std::min(index, line.end); ++i)
        x += m_advances[static_cast<std::size_t>(i)];
    return x;
}

int TextLayout::index_at(float x, float y) const
{
    if (m_lines.empty())
        return 0;
    Line const* line = &m_lines.back();
    for (auto const& candidate : m_lines)
        if (y < candidate.top + candidate.height) {
            line = &candidate;
            break;
        }
    int best = line->first;
    float best_distance = std::abs(line->x - x);
    float pen = line->x;
    for (int i = line->first; i < line->end; ++i) {
        pen += m_advances[static_cast<std::size_t>(i)];
        // No caret stands inside a cluster. Reading at i + 1 stays in range because the table has
        // one entry more than the text.
        if (!m_cluster_start[static_cast<std::size_t>(i) + 1])
            continue;
        float distance = std::abs(pen - x);
        // A tie keeps the earlier position. With clusters 10 wide starting at 0, a point at 14 is
        // 4 away from index 1 and 6 from index 2, so 1 wins.
        if (distance < best_distance) {
            best = i + 1;
            best_distance = distance;
        }
    }
    return best;
}

}
