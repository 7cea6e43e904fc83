/*
 * Works out the box a node tree covers, going down recursively and multiplying transforms on the
 * way. Each node unites its shape's box, widened for the stroke, with its children's boxes, then
 * cuts the result to its clip. An empty optional means nothing is drawn, which is not the same as
 * a box of zero size.
 */
#include "platform/vector/DrawingNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vx {

namespace {

void unite(std::optional<Rect>& total, std::optional<Rect> const& more)
{
    if (!more)
        return;
    if (!total) {
        total = more;
        return;
    }
    double left = std::min(total->x, more->x);
    double top = std::min(total->y, more->y);
    double right = std::max(total->right(), more->right());
    double bottom = std::max(total->bottom(), more->bottom());
    total = Rect { left, top, right - left, bottom - top };
}

std::optional<Rect> shape_bounds(Shape const& shape, Matrix const& m, DrawingNode::Stroke stroke)
{
    if (!shape.fill.visible() && !shape.stroked())
        return std::nullopt;
    auto box = shape.path.bounds(m);
    if (!box || !shape.stroked() || stroke == DrawingNode::Stroke::Excluded)
        return box;
    // The stroke is the outline swept by a disc of half its width; the disc's image through
    // the transform reaches this far along each axis.
    double half = shape.stroke_width / 2;
    // A stroke 4 wide has a half of 2; a miter join with limit 4 makes that 8, a square cap
    // without a miter join about 2.83.
    if (stroke == DrawingNode::Stroke::FullReach) {
        double corner = shape.cap == Shape::Cap::Square ? std::numbers::sqrt2 : 1;
        half *= std::max(corner, shape.join == Shape::Join::Miter ? shape.miter_limit : 1);
    }
    // With x scaled by 3 and y left alone, a half of 2 reaches 6 sideways and 2 up and down.
    double reach_x = half * std::hypot(m.a, m.c);
    double reach_y = half * std::hypot(m.b, m.d);
    return Rect { box->x - reach_x, box->y - reach_y, box->width + 2 * reach_x, box->height + 2 * reach_y };
}

std::optional<Rect> clip_bounds(ClipPath const& clip, Matrix const& m)
{
    std::optional<Rect> total;
    for (auto const& outline : clip.outlines)
        unite(total, outline.path.bounds(m * outline.transform));
    return total;
}

}

std::optional<Rect> DrawingNode::bounds(Matrix const& to_target, bool own_transform, Stroke stroke) const
{
    Matrix m = own_transform ? to_target * transform : to_target;
    std::optional<Rect> total;
    if (shape)
        unite(total, shape_bounds(*shape, m, stroke));
    // Leaving out the own transform concerns this node alone; children keep theirs.
    for (auto const& child : children)
        unite(total, child->bounds(m, true, stroke));
    // The clip sits inside the node's transform, so it is measured through m too. A clip with no
    // outline box hides everything.
    if (total && clip) {
        auto window = clip_bounds(*clip, m);
        if (!window)
            return std::nullopt;
        double left = std::max(total->x, window->x);
        double top = std::max(total->y, window->y);
        double right = std::min(total->right(), window->right());
        double bottom = std::min(total->bottom(), window->bottom());
        // Boxes that merely touch pass, giving a box of zero width or height.
        if (right < left || bottom < top)
            return std::nullopt;
        total = Rect { left, top, right - left, bottom - top };
    }
    return total;
}

}
