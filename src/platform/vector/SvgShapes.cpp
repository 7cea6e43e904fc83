/*
 * Turns the sizes of rectangles and ellipses and lists of points into Path outlines. Each function
 * fills a path of its own and returns it, with no state shared between calls. Sizes are used as
 * given, so the caller must already have applied the limits stated in the header.
 */
#include "platform/vector/SvgShapes.h"

namespace vx {

Path SvgShapes::rectangle(double x, double y, double width, double height, double rx, double ry)
{
    Path path;
    double left = x, top = y, right = x + width, bottom = y + height;
    if (rx == 0 || ry == 0) {
        path.move_to(left, top);
        path.line_to(right, top);
        path.line_to(right, bottom);
        path.line_to(left, bottom);
    } else {
        // Starts just after the top-left corner and alternates sides with corner arcs: with x 0,
        // width 10 and rx 2, the top side runs from 2 to 8.
        path.move_to(left + rx, top);
        path.line_to(right - rx, top);
        path.arc_to(rx, ry, 0, false, true, right, top + ry);
        path.line_to(right, bottom - ry);
        path.arc_to(rx, ry, 0, false, true, right - rx, bottom);
        path.line_to(left + rx, bottom);
        path.arc_to(rx, ry, 0, false, true, left, bottom - ry);
        path.line_to(left, top + ry);
        path.arc_to(rx, ry, 0, false, true, left + rx, top);
    }
    path.close();
    return path;
}

Path SvgShapes::ellipse(double cx, double cy, double rx, double ry)
{
    Path path;
    path.move_to(cx + rx, cy);
    path.arc_to(rx, ry, 0, false, true, cx, cy + ry);
    path.arc_to(rx, ry, 0, false, true, cx - rx, cy);
    path.arc_to(rx, ry, 0, false, true, cx, cy - ry);
    path.arc_to(rx, ry, 0, false, true, cx + rx, cy);
    path.close();
    return path;
}

Path SvgShapes::polyline(std::span<double const> pairs, bool closed)
{
    Path path;
    // An unpaired last number is dropped: five values give two points.
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (i == 0)
            path.move_to(pairs[0], pairs[1]);
        else
            path.line_to(pairs[i], pairs[i + 1]);
    }
    if (closed && !path.empty())
        path.close();
    return path;
}

}
