#include "platform/vector/SvgPathData.h"

#include "platform/vector/SvgValues.h"

namespace vx {

std::optional<std::size_t> SvgPathData::read(std::string_view data, Path& path)
{
    std::size_t at = 0;
    char command = 0;
    double last_control_x = 0, last_control_y = 0;
    char previous = 0;
    auto numbers = [&](double* out, int count) {
        for (int i = 0; i < count; ++i) {
            SvgValues::skip_separators(data, at);
            auto value = SvgValues::read_number(data, at);
            if (!value)
                return false;
            out[i] = *value;
        }
        return true;
    };
    auto flag = [&](bool& out) {
        SvgValues::skip_separators(data, at);
        if (at >= data.size() || (data[at] != '0' && data[at] != '1'))
            return false;
        out = data[at++] == '1';
        return true;
    };
    for (;;) {
        SvgValues::skip_separators(data, at);
        if (at >= data.size())
            return std::nullopt;
        char c = data[at];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter) {
            command = c;
            ++at;
        } else if (command == 0 || command == 'z' || command == 'Z') {
            return at;
        }
        if (path.empty() && command != 'M' && command != 'm')
            return at;
        bool relative = command >= 'a';
        double ox = relative ? path.current_x() : 0;
        double oy = relative ? path.current_y() : 0;
        double v[7];
        char upper = static_cast<char>(relative ? command - 32 : command);
        switch (upper) {
        case 'M':
            if (!numbers(v, 2))
                return at;
            path.move_to(ox + v[0], oy + v[1]);
            // Further pairs after a move are lines.
            command = relative ? 'l' : 'L';
            break;
        case 'L':
            if (!numbers(v, 2))
                return at;
            path.line_to(ox + v[0], oy + v[1]);
            break;
        case 'H':
            if (!numbers(v, 1))
                return at;
            path.line_to(ox + v[0], path.current_y());
            break;
        case 'V':
            if (!numbers(v, 1))
                return at;
            path.line_to(path.current_x(), oy + v[0]);
            break;
        case 'C':
            if (!numbers(v, 6))
                return at;
            path.cubic_to(ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
            last_control_x = ox + v[2];
            last_control_y = oy + v[3];
            break;
        case 'S': {
            if (!numbers(v, 4))
                return at;
            bool follows = previous == 'C' || previous == 'S';
            double x1 = follows ? 2 * path.current_x() - last_control_x : path.current_x();
            double y1 = follows ? 2 * path.current_y() - last_control_y : path.current_y();
            path.cubic_to(x1, y1, ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
            last_control_x = ox + v[0];
            last_control_y = oy + v[1];
            break;
        }
        case 'Q':
            if (!numbers(v, 4))
                return at;
            path.quad_to(ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
            last_control_x = ox + v[0];
            last_control_y = oy + v[1];
            break;
        case 'T': {
            if (!numbers(v, 2))
                return at;
            bool follows = previous == 'Q' || previous == 'T';
            double x1 = follows ? 2 * path.current_x() - last_control_x : path.current_x();
            double y1 = follows ? 2 * path.current_y() - last_control_y : path.current_y();
            path.quad_to(x1, y1, ox + v[0], oy + v[1]);
            last_control_x = x1;
            last_control_y = y1;
            break;
        }
        case 'A': {
            bool large = false, sweep = false;
            if (!numbers(v, 3) || !flag(large) || !flag(sweep) || !numbers(v + 3, 2))
                return at;
            path.arc_to(v[0], v[1], v[2], large, sweep, ox + v[3], oy + v[4]);
            break;
        }
        case 'Z':
            path.close();
            break;
        default:
            --at;
            return at;
        }
        previous = upper;
    }
}

}
