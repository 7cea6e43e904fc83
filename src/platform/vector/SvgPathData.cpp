/*
 * Walks SVG path data once, left to right, and appends each segment to the caller's path. The loop
 * in PathDataReader::read settles which command is in force and segment takes the numbers that
 * command needs, both advancing the shared offset m_at. Current-point queries go to the path
 * itself, while the reader remembers the previous command and last control point for smooth
 * curves. A segment's numbers are all read before the path is touched, so a failed segment adds
 * nothing and earlier ones stay.
 */
#include "platform/vector/SvgPathData.h"

#include "platform/geometry/Point.h"
#include "platform/vector/SvgValues.h"

namespace vx {

namespace {

// One pass over the data: where it is, the command in force and what smooth curves need of the
// segment before.
class PathDataReader {
public:
    PathDataReader(std::string_view data, Path& path)
        : m_data(data)
        , m_path(path)
    {
    }

    std::optional<std::size_t> read()
    {
        for (;;) {
            SvgValues::skip_separators(m_data, m_at);
            if (m_at >= m_data.size())
                return std::nullopt;
            char c = m_data[m_at];
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (letter) {
                m_command = c;
                // Stepping past the letter is separate from reading numbers, so "L 1 2 3 4" comes
                // round again at 3 with m_command still 'L' and adds a second line.
                ++m_at;
            } else if (m_command == 0 || m_command == 'z' || m_command == 'Z') {
                // Numbers with no command to repeat.
                return m_at;
            }
            // Drawing needs a starting point, so an empty path accepts only a move. A path that
            // already holds commands on entry may continue with any of them.
            if (m_path.empty() && m_command != 'M' && m_command != 'm')
                return m_at;
            // Only ASCII letters get this far, and lower case sorts after upper case, with 32
            // between the two forms: 'm' is 109 and becomes 77, 'M'.
            bool relative = m_command >= 'a';
            char upper = static_cast<char>(relative ? m_command - 32 : m_command);
            if (!segment(upper, relative))
                return m_at;
            // Set only after segment returns, because reflected_control must still see the command
            // before the one being read.
            m_previous = upper;
        }
    }

private:
    bool numbers(double* out, int count)
    {
        for (int i = 0; i < count; ++i) {
            SvgValues::skip_separators(m_data, m_at);
            auto value = SvgValues::read_number(m_data, m_at);
            if (!value)
                return false;
            out[i] = *value;
        }
        return true;
    }

    // Takes exactly one character, as arc flags may be run together with what follows: in "0110
    // 10" the flags are 0 and 1, and the end point is 10, 10.
    bool flag(bool& out)
    {
        SvgValues::skip_separators(m_data, m_at);
        if (m_at >= m_data.size() || (m_data[m_at] != '0' && m_data[m_at] != '1'))
            return false;
        out = m_data[m_at++] == '1';
        return true;
    }

    // The reflection of the last control point, when the segment before was of the same kind.
    Point reflected_control(char same, char smooth) const
    {
        if (m_previous != same && m_previous != smooth)
            return { m_path.current_x(), m_path.current_y() };
        // Mirrors the control point through the current point: with the current point at (10, 10)
        // and the control at (8, 6), the result is (12, 14).
        return { 2 * m_path.current_x() - m_last_control.x, 2 * m_path.current_y() - m_last_control.y };
    }

    // Reads the numbers of one segment of the command `upper` and adds it; false where they
    // cannot be read.
    bool segment(char upper, bool relative)
    {
        // Taken once, before the path moves, so all points of a relative curve are offsets from
        // the segment's start and not from one another.
        double ox = relative ? m_path.current_x() : 0;
        double oy = relative ? m_path.current_y() : 0;
        double v[7];
        switch (upper) {
        case 'M':
            if (!numbers(v, 2))
                return false;
            m_path.move_to(ox + v[0], oy + v[1]);
            // Further pairs after a move are lines.
            m_command = relative ? 'l' : 'L';
            return true;
        case 'L':
            if (!numbers(v, 2))
                return false;
            m_path.line_to(ox + v[0], oy + v[1]);
            return true;
        case 'H':
            if (!numbers(v, 1))
                return false;
            m_path.line_to(ox + v[0], m_path.current_y());
            return true;
        case 'V':
            if (!numbers(v, 1))
                return false;
            m_path.line_to(m_path.current_x(), oy + v[0]);
            return true;
        case 'C':
            if (!numbers(v, 6))
                return false;
            m_path.cubic_to(ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
            m_last_control = { ox + v[2], oy + v[3] };
            return true;
        case 'S': {
            if (!numbers(v, 4))
                return false;
            // Must come before cubic_to, which moves the current point the reflection is measured
            // from.
            Point first = reflected_control('C', 'S');
            m_path.cubic_to(first.x, first.y, ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
            m_last_control = { ox + v[0], oy + v[1] };
            return true;
        }
        case 'Q':
            if (!numbers(v, 4))
                return false;
            m_path.quad_to(ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
            m_last_control = { ox + v[0], oy + v[1] };
            return true;
        case 'T': {
            if (!numbers(v, 2))
                return false;
            Point control = reflected_control('Q', 'T');
            m_path.quad_to(control.x, control.y, ox + v[0], oy + v[1]);
            // The computed control is kept so that T segments chain: after "Q 5 5 10 0 T 20 0" it
            // is (15, -5), and a following "T 30 0" reflects it to (25, 5).
            m_last_control = control;
            return true;
        }
        case 'A': {
            bool large = false, sweep = false;
            if (!numbers(v, 3) || !flag(large) || !flag(sweep) || !numbers(v + 3, 2))
                return false;
            m_path.arc_to(v[0], v[1], v[2], large, sweep, ox + v[3], oy + v[4]);
            return true;
        }
        case 'Z':
            m_path.close();
            return true;
        default:
            // An unknown letter: the fault is at the letter itself.
            --m_at;
            return false;
        }
    }

    std::string_view m_data;
    Path& m_path;
    std::size_t m_at { 0 };
    char m_command { 0 };
    char m_previous { 0 };
    Point m_last_control;
};

}

std::optional<std::size_t> SvgPathData::read(std::string_view data, Path& path)
{
    return PathDataReader(data, path).read();
}

}
