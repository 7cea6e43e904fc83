/*
 * Combines two rectangles by comparing their edges, then turns the resulting edges back into
 * position and size.
 */
#include "platform/geometry/Rect.h"

#include <algorithm>

namespace vx {

Rect Rect::intersected(Rect const& other) const
{
    double left = std::max(x, other.x);
    double top = std::max(y, other.y);
    double right_edge = std::min(right(), other.right());
    double bottom_edge = std::min(bottom(), other.bottom());
    // Touching edges do not meet: 0..10 and 10..20 give width 0 at x 10, in keeping with
    // contains().
    if (right_edge <= left || bottom_edge <= top)
        return { left, top, 0, 0 };
    return { left, top, right_edge - left, bottom_edge - top };
}

// An empty rectangle still counts by its place: {0, 0, 0, 0} with {5, 5, 2, 2} gives {0, 0, 7, 7}.
Rect Rect::united(Rect const& other) const
{
    double left = std::min(x, other.x);
    double top = std::min(y, other.y);
    return { left, top, std::max(right(), other.right()) - left, std::max(bottom(), other.bottom()) - top };
}

}
