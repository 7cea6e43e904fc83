/*
 * Turns a tree of drawing nodes into pixels by replaying it on a cairo context laid over the
 * bitmap's own memory. Both ways of rendering meet in render_onto, which converts the pixel layout
 * around the drawing, and draw_node then recurses through the children, multiplying transforms on
 * the way down. Plain nodes go straight onto the target; clips and opacity need a saved state and
 * sometimes offscreen groups. What one shape sets on the context stays set for the next, so
 * draw_shape sets everything it depends on.
 */
#include "platform/vector/Rasteriser.h"

#include <cairo.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace vx {

Rasteriser::Quality Rasteriser::s_quality = Rasteriser::Quality::Medium;

namespace {

// Both sides order the numbers alike: x' = a*x + c*y + tx and y' = b*x + d*y + ty.
cairo_matrix_t to_cairo(Matrix const& m)
{
    cairo_matrix_t out;
    cairo_matrix_init(&out, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return out;
}

cairo_antialias_t antialias_for(Rasteriser::Quality quality)
{
    switch (quality) {
    case Rasteriser::Quality::Low:
        return CAIRO_ANTIALIAS_NONE;
    case Rasteriser::Quality::Medium:
        return CAIRO_ANTIALIAS_FAST;
    case Rasteriser::Quality::High:
        return CAIRO_ANTIALIAS_GOOD;
    case Rasteriser::Quality::Best:
        return CAIRO_ANTIALIAS_BEST;
    }
    return CAIRO_ANTIALIAS_DEFAULT;
}

// Bitmap pixels are R,G,B,A bytes; cairo's are native-endian 0xAARRGGBB words. Both are
// premultiplied, so converting is a byte shuffle, and it is its own inverse.
void swap_layout(Bitmap& bitmap)
{
    // The pixels are walked as one unbroken run, which relies on rows of exactly four bytes per
    // pixel with no padding.
    std::uint8_t* p = bitmap.data();
    std::size_t count = static_cast<std::size_t>(bitmap.width()) * bitmap.height();
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        std::uint32_t word;
        // memcpy reads the word without needing aligned bytes. On a little-endian machine the
        // bytes 11 22 33 ff load as 0xff332211; alpha and green stay, red and blue trade places,
        // and 0xff112233 results.
        std::memcpy(&word, p, 4);
        if constexpr (std::endian::native == std::endian::little)
            word = (word & 0xff00ff00u) | ((word >> 16) & 0xffu) | ((word & 0xffu) << 16);
        else
            word = (word >> 8) | (word << 24);
        std::memcpy(p, &word, 4);
    }
}

// Steps through the flat number list in pace with the verbs. cairo transforms each point by the
// matrix in force when it is added, so the caller sets the matrix first.
void append_path(cairo_t* cr, Path const& path)
{
    auto const& pts = path.points();
    std::size_t at = 0;
    for (auto verb : path.verbs()) {
        switch (verb) {
        case Path::Verb::Move:
            cairo_move_to(cr, pts[at], pts[at + 1]);
            at += 2;
            break;
        case Path::Verb::Line:
            cairo_line_to(cr, pts[at], pts[at + 1]);
            at += 2;
            break;
        case Path::Verb::Cubic:
            cairo_curve_to(cr, pts[at], pts[at + 1], pts[at + 2], pts[at + 3], pts[at + 4], pts[at + 5]);
            at += 6;
            break;
        case Path::Verb::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

cairo_fill_rule_t fill_rule_of(Shape::FillRule rule)
{
    return rule == Shape::FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

using PatternPtr = std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)>;

// The caller owns the result but may release it after cairo_set_source, which takes its own
// reference. A paint that is not solid must carry a gradient.
PatternPtr make_pattern(Paint const& paint)
{
    if (paint.kind == Paint::Kind::Solid)
        return { cairo_pattern_create_rgba(paint.color.r, paint.color.g, paint.color.b, paint.color.a),
            &cairo_pattern_destroy };
    Gradient const& g = *paint.gradient;
    PatternPtr pattern(g.kind == Gradient::Kind::Linear ? cairo_pattern_create_linear(g.x1, g.y1, g.x2, g.y2)
                                                        : cairo_pattern_create_radial(g.fx, g.fy, 0, g.cx, g.cy, g.r),
        &cairo_pattern_destroy);
    for (auto const& stop : g.stops)
        cairo_pattern_add_color_stop_rgba(
            pattern.get(), stop.offset, stop.color.r, stop.color.g, stop.color.b, stop.color.a);
    cairo_pattern_set_extend(pattern.get(),
        g.spread == Gradient::Spread::Reflect      ? CAIRO_EXTEND_REFLECT
            : g.spread == Gradient::Spread::Repeat ? CAIRO_EXTEND_REPEAT
                                                   : CAIRO_EXTEND_PAD);
    // cairo wants the map from user space into the pattern's space.
    cairo_matrix_t matrix = to_cairo(paint.gradient_transform);
    // With a transform that doubles sizes, the inverse sends the user point (10, 0) to (5, 0) in
    // the gradient. A transform that flattens the plane has no inverse, and the paint becomes
    // transparent.
    if (cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS)
        return { cairo_pattern_create_rgba(0, 0, 0, 0), &cairo_pattern_destroy };
    cairo_pattern_set_matrix(pattern.get(), &matrix);
    return pattern;
}

// How many dashes the stroke would cut, judged from the control polygon's length on the target.
double dash_count(Shape const& shape, Matrix const& m)
{
    // Dashes of 3 and 2 make a period of 5, so 1000 units of outline count as 200.
    double period = 0;
    for (double dash : shape.dashes)
        period += dash;
    double shrink = std::sqrt(std::abs(m.determinant()));
    // Infinity exceeds the caller's limit, so a zero period or a flattening matrix leads to a
    // solid stroke.
    if (period * shrink <= 0)
        return INFINITY;
    double length = 0;
    auto const& pts = shape.path.points();
    for (std::size_t i = 2; i + 1 < pts.size(); i += 2)
        length += std::hypot(pts[i] - pts[i - 2], pts[i + 1] - pts[i - 1]);
    return length / period;
}

// Past this a dash pattern is finer than anything a bitmap shows, and cutting it would take
// unbounded time; the stroke is drawn solid instead.
constexpr double MAX_DASHES = 100000;

// Paints the fill, then the stroke over it, from one path that the preserving calls keep. `alpha`
// scales the plain colour and not gradient stops; draw_node passes a value below 1 just for solid
// paints.
void draw_shape(cairo_t* cr, Shape const& shape, Matrix const& m, double alpha = 1)
{
    cairo_matrix_t matrix = to_cairo(m);
    cairo_set_matrix(cr, &matrix);
    cairo_new_path(cr);
    append_path(cr, shape.path);
    auto faded = [alpha](Paint paint) {
        paint.color.a *= alpha;
        return paint;
    };
    if (shape.fill.visible()) {
        auto pattern = make_pattern(faded(shape.fill));
        cairo_set_source(cr, pattern.get());
        cairo_set_fill_rule(cr, fill_rule_of(shape.fill_rule));
        cairo_fill_preserve(cr);
    }
    if (shape.stroked()) {
        auto pattern = make_pattern(faded(shape.stroke));
        cairo_set_source(cr, pattern.get());
        // The matrix is still m when cairo strokes, so width and dashes are in the shape's units
        // and scale with it.
        cairo_set_line_width(cr, shape.stroke_width);
        cairo_set_line_join(cr,
            shape.join == Shape::Join::Round       ? CAIRO_LINE_JOIN_ROUND
                : shape.join == Shape::Join::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                   : CAIRO_LINE_JOIN_MITER);
        cairo_set_line_cap(cr,
            shape.cap == Shape::Cap::Round        ? CAIRO_LINE_CAP_ROUND
                : shape.cap == Shape::Cap::Square ? CAIRO_LINE_CAP_SQUARE
                                                  : CAIRO_LINE_CAP_BUTT);
        cairo_set_miter_limit(cr, shape.miter_limit);
        // Dashes persist on the context, so a solid stroke has to clear those of an earlier shape.
        if (!shape.dashes.empty() && dash_count(shape, m) <= MAX_DASHES)
            cairo_set_dash(cr, shape.dashes.data(), static_cast<int>(shape.dashes.size()), shape.dash_offset);
        else
            cairo_set_dash(cr, nullptr, 0, 0);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

void append_clip(cairo_t* cr, ClipPath const& clip, Matrix const& m)
{
    cairo_new_path(cr);
    for (auto const& outline : clip.outlines) {
        cairo_matrix_t matrix = to_cairo(m * outline.transform);
        cairo_set_matrix(cr, &matrix);
        append_path(cr, outline.path);
    }
}

void draw_node(cairo_t* cr, DrawingNode const& node, Matrix const& parent, bool own_transform);

void draw_content(cairo_t* cr, DrawingNode const& node, Matrix const& m)
{
    if (node.shape)
        draw_shape(cr, *node.shape, m);
    for (auto const& child : node.children)
        draw_node(cr, *child, m, true);
}

// Takes the cheapest route that gives the right pixels, and falls back to a clipped area with
// groups. `own_transform` concerns this node alone; its children are drawn with theirs.
void draw_node(cairo_t* cr, DrawingNode const& node, Matrix const& parent, bool own_transform)
{
    if (node.opacity <= 0)
        return;
    Matrix m = own_transform ? parent * node.transform : parent;
    if (!node.clip && node.opacity >= 1) {
        draw_content(cr, node, m);
        return;
    }
    // A lone shape painting one solid part fades exactly by its colour's alpha, without a group.
    if (!node.clip && node.children.empty() && node.shape) {
        Shape const& shape = *node.shape;
        bool fill = shape.fill.visible();
        bool stroke = shape.stroked();
        Paint const& only = fill ? shape.fill : shape.stroke;
        // Exactly one part may be visible. With both, the inner half of the stroke lies over the
        // fill, and fading each alone would let the fill show through.
        if (fill != stroke && only.kind == Paint::Kind::Solid) {
            draw_shape(cr, shape, m, node.opacity);
            return;
        }
    }
    auto box = node.bounds(parent, own_transform, DrawingNode::Stroke::FullReach);
    if (!box)
        return;
    // cairo_clip can only narrow the region, so the clip is undone by the restore at the end; no
    // return may come between the two.
    cairo_save(cr);
    // Groups and masks only need the node's own area, not the whole target.
    cairo_identity_matrix(cr);
    // Rounded outwards with room for soft edges: x 10.4 and width 5.2 become 9 to 18, around the
    // real 10.4 to 15.6. This comes before any group because cairo sizes a group to the current
    // clip.
    cairo_rectangle(
        cr, std::floor(box->x) - 1, std::floor(box->y) - 1, std::ceil(box->width) + 3, std::ceil(box->height) + 3);
    cairo_clip(cr);
    // One outline clips directly. Several need a coverage mask: the outlines of a clip path
    // unite, each under its own rule, where one combined path would let them cancel.
    bool masked = node.clip && node.clip->outlines.size() > 1;
    if (node.clip && !masked) {
        // A clip path without outlines leaves an empty path, and clipping to that hides the node.
        append_clip(cr, *node.clip, m);
        cairo_set_fill_rule(
            cr, node.clip->outlines.empty() ? CAIRO_FILL_RULE_WINDING : fill_rule_of(node.clip->outlines[0].rule));
        cairo_clip(cr);
    }
    // Pushes and pops must balance: a mask takes this group for the content, another for the
    // coverage and, when faded, a third that the opacity step pops.
    if (masked || node.opacity < 1)
        cairo_push_group(cr);
    draw_content(cr, node, m);
    if (masked) {
        cairo_pattern_t* content = cairo_pop_group(cr);
        cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
        for (auto const& outline : node.clip->outlines) {
            cairo_matrix_t matrix = to_cairo(m * outline.transform);
            cairo_set_matrix(cr, &matrix);
            cairo_new_path(cr);
            append_path(cr, outline.path);
            cairo_set_fill_rule(cr, fill_rule_of(outline.rule));
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            cairo_fill(cr);
        }
        cairo_pattern_t* coverage = cairo_pop_group(cr);
        // Both patterns were popped under the identity matrix, and cairo_mask places the coverage
        // by the current matrix, so it has to be the same here.
        cairo_identity_matrix(cr);
        if (node.opacity < 1)
            cairo_push_group(cr);
        cairo_set_source(cr, content);
        cairo_mask(cr, coverage);
        cairo_pattern_destroy(coverage);
        cairo_pattern_destroy(content);
    }
    if (node.opacity < 1) {
        // The group is faded as one picture, so overlapping parts inside it do not show through
        // one another.
        cairo_pop_group_to_source(cr);
        cairo_identity_matrix(cr);
        cairo_paint_with_alpha(cr, node.opacity);
    }
    cairo_restore(cr);
}

}

std::optional<Rasteriser::Quality> Rasteriser::parse_quality(std::string_view name)
{
    if (name == "low")
        return Quality::Low;
    if (name == "medium")
        return Quality::Medium;
    if (name == "high")
        return Quality::High;
    if (name == "best")
        return Quality::Best;
    return std::nullopt;
}

namespace {

// `blank` says the target is all zero, which reads the same in both layouts.
void render_onto(DrawingNode const& node, Bitmap& target, Matrix const& to_target, bool own_transform, bool blank)
{
    if (target.empty())
        return;
    if (!blank)
        swap_layout(target);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        target.data(), CAIRO_FORMAT_ARGB32, target.width(), target.height(), target.stride());
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, antialias_for(Rasteriser::quality()));
    draw_node(cr, node, to_target, own_transform);
    cairo_destroy(cr);
    // cairo may hold back drawing until the flush, so the bytes are converted only afterwards. A
    // blank target needs that conversion too, having been drawn on by now.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    swap_layout(target);
}

}

void Rasteriser::render(DrawingNode const& node, Bitmap& target, Matrix const& to_target, bool own_transform)
{
    render_onto(node, target, to_target, own_transform, false);
}

Bitmap Rasteriser::rasterise(DrawingNode const& node, Rect const& box, double scale, bool own_transform)
{
    // Written as a negation so that NaN, which fails every comparison, is refused as well.
    if (!(scale > 0) || !std::isfinite(scale))
        throw std::invalid_argument("rasterise: scale " + std::to_string(scale) + " is not a positive number");
    double width = std::floor(box.width * scale);
    double height = std::floor(box.height * scale);
    // Tested while still double, since an oversized value must not reach the cast to int.
    if (!(width <= Bitmap::MAX_SIDE && height <= Bitmap::MAX_SIDE))
        throw std::invalid_argument("rasterise: " + std::to_string(width) + " x " + std::to_string(height)
            + " pixels is over the limit of " + std::to_string(Bitmap::MAX_SIDE) + " a side");
    Bitmap bitmap(static_cast<int>(width), static_cast<int>(height));
    // The offset puts the box's corner at the origin: with box.x 3 and scale 2, x = 3 lands on 3 *
    // 2 - 6 = 0.
    Matrix to_bitmap { scale, 0, 0, scale, -box.x * scale, -box.y * scale };
    render_onto(node, bitmap, to_bitmap, own_transform, true);
    return bitmap;
}

}
