/*
 * Turns a UTF-8 text into lines and positioned glyphs, then answers caret and selection queries
 * from the result. The builder takes one paragraph at a time: it picks a font and bidi level per
 * cluster, shapes runs of equal ones with HarfBuzz, and cuts the paragraph into rows by the
 * measured advances. Lines are aligned and glyphs placed in visual order only once all rows are
 * known. Arrays with an entry per code point tie the stages together: shaping writes the advances
 * and cluster starts, breaking reads them, and the queries use them afterwards.
 */
#include "platform/text/TextLayout.h"

#include "platform/text/Bidi.h"
#include "platform/text/FontFace.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextBreaks.h"
#include "platform/text/Utf8.h"

#include <hb.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx {

namespace {

// These characters hang at the end of a wrapped row without counting toward its width, and they
// move the pen without leaving a glyph in the output.
bool is_space(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

bool is_line_feed(char32_t c)
{
    return c == U'\n' || c == U'\r' || c == U'\u2028';
}

// One glyph as HarfBuzz returned it, scaled to floats. `cluster` is an index into the whole text,
// not the paragraph, and `dy` grows upward.
struct Shaped {
    FontFace* face;
    std::uint32_t id;
    int cluster;
    float advance;
    float dx;
    float dy;
    bool embolden;
};

// A cluster's font and direction; neighbours that share both are shaped as one run.
struct Piece {
    int first;
    int end;
    FontLibrary::Choice choice;
    // No font has the cluster: `choice` is then the replacement's face, and U+FFFD is shaped
    // instead of the text.
    bool missing;
    std::uint8_t level;

    // `missing` has to match as well, because the replacement can use the same face as the text
    // beside it while its run fills the buffer in another way.
    bool joins(Piece const& next) const
    {
        return next.choice.face == choice.face && next.choice.embolden == choice.embolden && next.missing == missing
            && next.level == level;
    }
};

}

// Good for one run() only: rows and shaped glyphs are appended and never cleared between
// paragraphs.
class LayoutBuilder {
public:
    LayoutBuilder(std::u32string text, TextStyle const& style, float box_width, FontLibrary& fonts, TextLayout& out)
        : m_text(std::move(text))
        , m_style(style)
        , m_box_width(box_width)
        , m_fonts(fonts)
        , m_out(out)
        , m_levels(m_text.size(), 0)
        , m_glyph_first(m_text.size(), 0)
        , m_glyph_count(m_text.size(), 0)
    {
        std::size_t length = m_text.size();
        m_out.m_advances.assign(length, 0.0f);
        m_out.m_left.assign(length, 0.0f);
        m_out.m_right_to_left.assign(length, false);
        // The two start arrays have one entry more than the text, so the end position is a valid
        // stop and can be looked up like the others.
        m_out.m_shaped_start.assign(length + 1, false);
        m_out.m_cluster_start.assign(length + 1, false);
        m_out.m_shaped_start[length] = true;
        m_out.m_cluster_start[length] = true;
        for (char32_t& c : m_text)
            if (c == U'\t')
                c = U' ';
    }

    // Takes one paragraph per turn, and one more after a final line feed: "a\n" gives the rows [0,
    // 1) and [2, 2). An empty text still gives one empty row, so there is at least one line.
    void run()
    {
        hb_buffer_t* buffer = hb_buffer_create();
        int length = static_cast<int>(m_text.size());
        int start = 0;
        while (start <= length) {
            int end = start;
            while (end < length && !is_line_feed(at(end)))
                ++end;
            shape_paragraph(buffer, start, end);
            break_paragraph(start, end);
            // "\r\n" is one line feed.
            if (end + 1 < length && at(end) == U'\r' && at(end + 1) == U'\n')
                mark_stop(++end);
            if (end < length)
                mark_stop(end);
            start = end + 1;
            if (end == length)
                break;
        }
        hb_buffer_destroy(buffer);
        place();
    }

private:
    // A line before it has a position. `wrapped` is false for the last row of a paragraph, and
    // `level` is the paragraph's, not that of the row's text.
    struct Row {
        int first;
        int end;
        bool wrapped;
        std::uint8_t level;
    };

    char32_t at(int i) const { return m_text[static_cast<std::size_t>(i)]; }
    float advance(int i) const { return m_out.m_advances[static_cast<std::size_t>(i)]; }
    float sum(int first, int end) const
    {
        float total = 0;
        for (int i = first; i < end; ++i)
            total += advance(i);
        return total;
    }
    // For line feeds, which lie outside the shaped paragraphs and would otherwise keep both flags
    // false.
    void mark_stop(int i)
    {
        m_out.m_shaped_start[static_cast<std::size_t>(i)] = true;
        m_out.m_cluster_start[static_cast<std::size_t>(i)] = true;
    }

    // Gives each grapheme cluster its font and level. The pieces hold indexes into the whole text,
    // while `bounds` and `bidi.levels` count from the paragraph's start, hence the additions and
    // subtractions of `first`. It also fills m_levels for place_line() and m_grapheme_start for
    // the caret stops.
    std::vector<Piece> pieces(int first, int end, Bidi::Paragraph const& bidi)
    {
        std::u32string_view paragraph(m_text.data() + first, static_cast<std::size_t>(end - first));
        std::vector<int> bounds = TextBreaks::graphemes(paragraph);
        std::vector<Piece> out;
        for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
            int a = first + bounds[k];
            int z = first + bounds[k + 1];
            // A cluster reads in one direction: its marks go where its base goes.
            std::uint8_t level = bidi.levels[static_cast<std::size_t>(a - first)];
            std::fill(m_levels.begin() + a, m_levels.begin() + z, level);
            m_grapheme_start.push_back(a);
            std::u32string_view cluster(m_text.data() + a, static_cast<std::size_t>(z - a));
            // A space stays in the font of the letters before it, so runs do not split at every
            // word (an emoji font's space is as wide as its pictures).
            if (!out.empty() && z == a + 1 && is_space(at(a)) && !out.back().missing
                && !out.back().choice.face->is_colour() && out.back().choice.face->has_glyph(at(a))) {
                out.push_back({ a, z, out.back().choice, false, level });
                continue;
            }
            FontLibrary::Choice choice = m_fonts.face_for(cluster, m_style.bold);
            bool missing = choice.face == nullptr;
            if (missing)
                choice = m_fonts.replacement(m_style.bold);
            out.push_back({ a, z, choice, missing, level });
        }
        return out;
    }

    // Joins neighbouring pieces into the longest runs that can be shaped in one call. Runs are
    // shaped in logical order; their order on the line is settled in place_line(), after the rows
    // are cut.
    void shape_paragraph(hb_buffer_t* buffer, int first, int end)
    {
        std::u32string_view paragraph(m_text.data() + first, static_cast<std::size_t>(end - first));
        Bidi::Paragraph bidi = Bidi::paragraph(paragraph);
        m_paragraph_level = bidi.level;
        m_grapheme_start.clear();
        std::vector<Piece> runs = pieces(first, end, bidi);
        // These are grapheme starts only; break_paragraph() later narrows them to those where a
        // shaped cluster starts too.
        for (int g : m_grapheme_start)
            m_out.m_cluster_start[static_cast<std::size_t>(g)] = true;

        hb_language_t language = hb_language_from_string(m_fonts.language().c_str(), -1);
        auto const* text = reinterpret_cast<std::uint32_t const*>(paragraph.data());
        for (std::size_t r = 0; r < runs.size();) {
            Piece const& head = runs[r];
            std::size_t next = r + 1;
            while (next < runs.size() && head.joins(runs[next]))
                ++next;
            int run_end = runs[next - 1].end;
            // This also drops the previous run's direction, language and script, which is why they
            // are set again for each run.
            hb_buffer_clear_contents(buffer);
            if (head.missing) {
                // One replacement character for each cluster no font has.
                for (std::size_t k = r; k < next; ++k)
                    hb_buffer_add(buffer, 0xFFFD, static_cast<unsigned>(runs[k].first - first));
                // hb_buffer_add() does not record what kind of content was added, and guessing the
                // segment properties needs it to be Unicode.
                hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
            } else {
                // The whole paragraph is passed with an offset and a length, so letters at the
                // run's edges still see their neighbours as context, as Arabic joining needs.
                // Cluster values then count from the paragraph's start, as they do in the branch
                // above.
                hb_buffer_add_utf32(buffer, text, static_cast<int>(paragraph.size()),
                    static_cast<unsigned>(head.first - first), run_end - head.first);
            }
            hb_buffer_set_direction(buffer, head.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            // Joiners and selectors shape what is around them and leave no glyph of their own.
            hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
            hb_buffer_set_language(buffer, language);
            // Fills in only what is still unset, here the script; the direction and language given
            // above stay.
            hb_buffer_guess_segment_properties(buffer);
            shape_run(buffer, head.choice, first);
            r = next;
        }
    }

    // Shapes the filled buffer and files the glyphs under their clusters. The face is shared with
    // layouts of other sizes, so its size must be set before shaping.
    void shape_run(hb_buffer_t* buffer, FontLibrary::Choice const& choice, int first)
    {
        choice.face->set_size(m_style.size);
        hb_shape(choice.face->hb_font(), buffer, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t const* infos = hb_buffer_get_glyph_infos(buffer, &count);
        hb_glyph_position_t const* positions = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned g = 0; g < count; ++g) {
            int cluster = first + static_cast<int>(infos[g].cluster);
            auto c = static_cast<std::size_t>(cluster);
            // Positions come in 64ths: an x_advance of 640 is 10 units.
            float adv = static_cast<float>(positions[g].x_advance) / 64.0f;
            // A cluster's glyphs lie side by side in the buffer, in either direction.
            if (m_glyph_count[c] == 0)
                m_glyph_first[c] = m_shaped.size();
            ++m_glyph_count[c];
            m_shaped.push_back(
                { choice.face, infos[g].codepoint, cluster, adv, static_cast<float>(positions[g].x_offset) / 64.0f,
                    static_cast<float>(positions[g].y_offset) / 64.0f, choice.embolden });
            // When two characters become one ligature, the first takes the whole advance and the
            // start mark, while the second keeps 0 and false. Other code finds the cluster by
            // stepping back to the mark.
            m_out.m_advances[c] += adv;
            m_out.m_shaped_start[c] = true;
        }
    }

    // Fills rows greedily with the segments between break opportunities, and splits a segment
    // between its clusters only when it is wider than the box by itself. It must follow
    // shape_paragraph(), whose advances, start marks and paragraph level it uses.
    void break_paragraph(int first, int end)
    {
        // A caret stands only where both a shaped cluster and a user-perceived character start.
        for (int i = first; i < end; ++i) {
            auto k = static_cast<std::size_t>(i);
            m_out.m_cluster_start[k] = m_out.m_cluster_start[k] && m_out.m_shaped_start[k];
        }
        bool wrap = m_style.wrap && m_box_width > 0;
        if (!wrap) {
            m_rows.push_back({ first, end, false, m_paragraph_level });
            return;
        }
        std::vector<int> breaks { first };
        std::u32string_view paragraph(m_text.data() + first, static_cast<std::size_t>(end - first));
        // An opportunity inside a ligature is dropped, because its glyph and advance cannot be
        // divided between two rows.
        for (int opportunity : TextBreaks::line_breaks(paragraph, m_fonts.language()))
            if (m_out.m_cluster_start[static_cast<std::size_t>(first + opportunity)])
                breaks.push_back(first + opportunity);
        breaks.push_back(end);

        std::size_t first_row = m_rows.size();
        float max = m_box_width;
        int line_start = first;
        float line_width = 0;
        for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
            int a = breaks[k];
            int z = breaks[k + 1];
            // Only the part before the trailing spaces has to fit. In a box of 100, a row at 70
            // takes a word of 28 with a space of 5: 98 fits, the space hangs over, and line_width
            // becomes 103, so the next word wraps.
            int content_end = z;
            while (content_end > a && is_space(at(content_end - 1)))
                --content_end;
            float content = sum(a, content_end);
            // The first test keeps a row from being closed while it is still empty.
            if (line_start < a && line_width + content > max) {
                m_rows.push_back({ line_start, a, true, m_paragraph_level });
                line_start = a;
                line_width = 0;
            }
            if (line_start == a && content > max) {
                // A word wider than the box breaks between its clusters.
                float width = 0;
                for (int i = a; i < content_end; ++i) {
                    // Requiring i > line_start leaves at least one cluster in each row, even when
                    // that cluster alone is wider than the box.
                    if (m_out.m_cluster_start[static_cast<std::size_t>(i)] && i > line_start
                        && width + advance(i) > max) {
                        m_rows.push_back({ line_start, i, true, m_paragraph_level });
                        line_start = i;
                        width = 0;
                    }
                    width += advance(i);
                }
                // Only what follows the last cut belongs to the open row, and the next word may
                // still join it. Five clusters of 40 in a box of 100 close two rows of 80 and
                // leave 40 here.
                line_width = width + sum(content_end, z);
                continue;
            }
            line_width += sum(a, z);
        }
        m_rows.push_back({ line_start, end, false, m_paragraph_level });
        // Counted from first_row, so a paragraph with a single row never takes text from the
        // paragraph before it.
        if (m_rows.size() - first_row >= 2)
            keep_company(breaks);
    }

    // Chinese and Japanese typesetting leaves no ideograph alone on a paragraph's last line (with
    // its punctuation, as in "样？"): the one before it comes down too, when it can.
    void keep_company(std::vector<int> const& breaks)
    {
        Row& last = m_rows.back();
        Row& before = m_rows[m_rows.size() - 2];
        auto inside = [&](int a, int z) {
            return std::find_if(breaks.begin(), breaks.end(), [&](int b) { return b > a && b < z; }) != breaks.end();
        };
        // A break inside the last row means that it already holds more than one unit, and then
        // nothing moves. The same goes for a row that starts with anything but an ideograph.
        if (inside(last.first, last.end) || before.end != last.first
            || u_getIntPropertyValue(static_cast<UChar32>(at(last.first)), UCHAR_LINE_BREAK) != U_LB_IDEOGRAPHIC)
            return;
        // The breaks ascend, so searching from the back finds the last one strictly inside the row
        // above, which therefore never becomes empty. With breaks at 0 to 5 and rows [0, 4) and
        // [4, 5), this finds 3 and the rows become [0, 3) and [3, 5).
        auto found
            = std::find_if(breaks.rbegin(), breaks.rend(), [&](int b) { return b > before.first && b < before.end; });
        if (found == breaks.rend())
            return;
        int moved = *found;
        // If the longer last row would pass the box width, the ideograph stays alone.
        if (sum(moved, content_end(last)) > m_box_width)
            return;
        before.end = moved;
        last.first = moved;
    }

    // Where the measured part of a row ends. Spaces at the end of a paragraph's last row do count
    // toward its width; a wrapped row of nothing but spaces measures 0.
    int content_end(Row const& row) const
    {
        int end = row.end;
        if (row.wrapped)
            while (end > row.first && is_space(at(end - 1)))
                --end;
        return end;
    }

    // Works in two passes, because aligning a line needs m_width, and without a box that is the
    // widest line, known only after all rows are measured.
    void place()
    {
        FontLibrary::Choice primary = m_fonts.primary(m_style.bold);
        primary.face->set_size(m_style.size);
        float primary_ascent = primary.face->ascent();
        float primary_descent = primary.face->descent();

        auto& lines = m_out.m_lines;
        float text_width = 0;
        for (Row const& row : m_rows) {
            TextLayout::Line line;
            line.first = row.first;
            line.end = row.end;
            line.width = sum(row.first, content_end(row));
            text_width = std::max(text_width, line.width);
            lines.push_back(line);
        }
        m_out.m_text_width = text_width;
        m_out.m_width = m_box_width > 0 ? m_box_width : text_width;

        float top = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            auto& line = lines[k];
            // The primary face sets the least height, so an empty line has one too; a fallback
            // face can only make the line taller. Both values are distances from the baseline, and
            // their sum is the line height.
            float ascent = primary_ascent;
            float descent = primary_descent;
            for (int i = line.first; i < line.end; ++i)
                for (std::size_t g = 0; g < m_glyph_count[static_cast<std::size_t>(i)]; ++g) {
                    FontFace* face = m_shaped[m_glyph_first[static_cast<std::size_t>(i)] + g].face;
                    face->set_size(m_style.size);
                    ascent = std::max(ascent, face->ascent());
                    descent = std::max(descent, face->descent());
                }
            line.top = top;
            line.baseline = top + ascent;
            line.height = ascent + descent;
            line.x = align_offset(line.width);
            top += line.height;
            place_line(line, m_rows[k]);
        }
        m_out.m_height = top;
    }

    // Lays the line's clusters out left to right in their visual order.
    void place_line(TextLayout::Line const& line, Row const& row)
    {
        int end = content_end(row);
        std::vector<std::uint8_t> levels(m_levels.begin() + line.first, m_levels.begin() + line.end);
        // Spaces that end a line take the paragraph's direction.
        for (int i = end; i < line.end; ++i)
            levels[static_cast<std::size_t>(i - line.first)] = row.level;
        std::vector<int> order = Bidi::visual_order(levels);
        // In a right-to-left paragraph the spaces that end a wrapped line stand left of its
        // text, outside the width it is aligned by.
        float pen = line.x - (row.level % 2 ? sum(end, line.end) : 0.0f);
        int last = -1;
        for (int position : order) {
            int cluster = line.first + position;
            // Positions inside a cluster step back to its start, where the advance and glyphs are
            // filed. A right-to-left cluster on 3 and 4 is met as 4, then 3; both lead to 3, and
            // `last` keeps it from being placed twice.
            while (!m_out.m_shaped_start[static_cast<std::size_t>(cluster)])
                --cluster;
            if (cluster == last)
                continue;
            last = cluster;
            auto c = static_cast<std::size_t>(cluster);
            m_out.m_left[c] = pen;
            m_out.m_right_to_left[c] = levels[c - static_cast<std::size_t>(line.first)] % 2;
            float glyph_pen = pen;
            // HarfBuzz returns right-to-left glyphs in visual order already, so the pen moves
            // rightward in both directions.
            for (std::size_t g = m_glyph_first[c]; g < m_glyph_first[c] + m_glyph_count[c]; ++g) {
                Shaped const& s = m_shaped[g];
                // A space still moves the pen below. `dy` is subtracted because y grows downward
                // in the layout.
                if (!is_space(at(cluster)))
                    m_out.m_glyphs.push_back({ s.face, s.id, glyph_pen + s.dx, line.baseline - s.dy, s.embolden });
                glyph_pen += s.advance;
            }
            pen += advance(cluster);
        }
    }

    // Measured against m_width, so without a box the shorter lines align to the widest one. A line
    // wider than the box gets a negative offset unless it is left-aligned: 120 centred in 100
    // starts at -10.
    float align_offset(float line_width) const
    {
        switch (m_style.align) {
        case TextAlign::Center:
            return (m_out.m_width - line_width) / 2;
        case TextAlign::Right:
            return m_out.m_width - line_width;
        case TextAlign::Left:
            break;
        }
        return 0;
    }

    std::u32string m_text;
    TextStyle m_style;
    float m_box_width;
    FontLibrary& m_fonts;
    TextLayout& m_out;
    // Per code point: the level it is ordered by, and where its cluster's glyphs lie.
    std::vector<std::uint8_t> m_levels;
    std::vector<std::size_t> m_glyph_first;
    std::vector<std::size_t> m_glyph_count;
    std::vector<int> m_grapheme_start;
    std::uint8_t m_paragraph_level { 0 };
    // Holds the glyphs of all paragraphs in shaping order; m_glyph_first stores indexes into it,
    // so entries must not be moved or removed.
    std::vector<Shaped> m_shaped;
    std::vector<Row> m_rows;
};

// The glyphs keep plain pointers to faces that `fonts` owns, so the library must outlive their
// use.
TextLayout TextLayout::make(std::string_view text, TextStyle const& style, float box_width, FontLibrary& fonts)
{
    TextLayout layout;
    layout.m_size = style.size;
    LayoutBuilder(Utf8::decode(text), style, box_width, fonts, layout).run();
    return layout;
}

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

int TextLayout::cluster_of(int index) const
{
    while (index > 0 && !m_shaped_start[static_cast<std::size_t>(index)])
        --index;
    return index;
}

// Expects a start found by cluster_of(): m_left is written for shaped starts only and stays 0 for
// the other code points.
float TextLayout::leading_edge(int cluster) const
{
    auto c = static_cast<std::size_t>(cluster);
    return m_right_to_left[c] ? m_left[c] + m_advances[c] : m_left[c];
}

float TextLayout::trailing_edge(int cluster) const
{
    auto c = static_cast<std::size_t>(cluster);
    return m_right_to_left[c] ? m_left[c] : m_left[c] + m_advances[c];
}

float TextLayout::caret_x(int index) const
{
    if (m_lines.empty())
        return 0;
    index = std::clamp(index, 0, length());
    Line const& line = m_lines[static_cast<std::size_t>(line_of(index))];
    if (line.first == line.end)
        return line.x;
    if (index < line.end) {
        int cluster = cluster_of(index);
        // An index inside a ligature has no edge of its own, so the caret goes to the ligature's
        // trailing edge.
        return cluster == index ? leading_edge(cluster) : trailing_edge(cluster);
    }
    // The last cluster in logical order decides, so a line that is all right to left has its end
    // caret at the left.
    return trailing_edge(cluster_of(line.end - 1));
}

int TextLayout::index_at(float x, float y) const
{
    if (m_lines.empty())
        return 0;
    // Only the bottom of each line is tested, so a point above the text falls on the first line
    // and one below it on the last.
    Line const* line = &m_lines.back();
    for (auto const& candidate : m_lines)
        if (y < candidate.top + candidate.height) {
            line = &candidate;
            break;
        }
    int best = line->first;
    float best_distance = std::numeric_limits<float>::infinity();
    for (int i = line->first; i <= line->end; ++i) {
        if (!m_cluster_start[static_cast<std::size_t>(i)] && i != line->end)
            continue;
        float distance = std::abs(caret_x(i) - x);
        // The comparison is strict, so of two positions equally far away the lower index wins.
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

int TextLayout::visual_neighbour(int index, int direction) const
{
    if (m_lines.empty())
        return 0;
    index = std::clamp(index, 0, length());
    Line const& line = m_lines[static_cast<std::size_t>(line_of(index))];
    float from = caret_x(index);
    int best = index;
    float best_distance = std::numeric_limits<float>::infinity();
    for (int i = line.first; i <= line.end; ++i) {
        if (!m_cluster_start[static_cast<std::size_t>(i)] && i != line.end)
            continue;
        // Positive when the caret lies on the wanted side. From x 30 going right, carets at 20, 40
        // and 55 give -10, 10 and 25, and 40 wins. The small threshold skips positions that look
        // the same as the current one.
        float distance = (caret_x(i) - from) * static_cast<float>(direction > 0 ? 1 : -1);
        if (distance > 0.01f && distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

std::vector<TextLayout::Span> TextLayout::spans(int first, int end) const
{
    std::vector<Span> out;
    first = std::clamp(first, 0, length());
    // The end is held at or after `first`, so a reversed range gives no spans.
    end = std::clamp(end, first, length());
    for (int k = 0; k < static_cast<int>(m_lines.size()); ++k) {
        Line const& line = m_lines[static_cast<std::size_t>(k)];
        std::vector<Span> pieces;
        // A cluster counts when its first code point is in the range, and then with its full
        // advance.
        for (int i = std::max(first, line.first); i < std::min(end, line.end); ++i)
            if (m_shaped_start[static_cast<std::size_t>(i)]) {
                float left = m_left[static_cast<std::size_t>(i)];
                pieces.push_back({ k, left, left + m_advances[static_cast<std::size_t>(i)] });
            }
        // Logical order need not be visual order, and the merge below compares each piece only
        // with the span before it.
        std::sort(pieces.begin(), pieces.end(), [](Span const& a, Span const& b) { return a.left < b.left; });
        for (Span const& piece : pieces) {
            // Gaps of up to half a unit are closed, so rounding does not split a selection: 0 to
            // 10 and 10.2 to 18 become 0 to 18, while a piece at 25 starts a new span. Spans never
            // join across lines.
            if (!out.empty() && out.back().line == k && piece.left <= out.back().right + 0.5f)
                out.back().right = std::max(out.back().right, piece.right);
            else
                out.push_back(piece);
        }
    }
    return out;
}

}
