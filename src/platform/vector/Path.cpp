/*
 * Records outlines as a list of verbs beside a flat list of coordinates, and measures them.
 * Quadratic curves and arcs are stored as cubics (an arc without a radius as a line), so bounds()
 * has only moves, lines, cubics and closes to handle. A move or line owns two numbers, a cubic six
 * and a close none; code that walks the points must step by these counts. The current point
 * carries over from call to call, so the order of calls shapes the path.
 */
#include "platform/vector/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vx {

namespace {

// Must start from a real value in both fields, as bounds() does with the first point; starting
// from zero would pull the origin into the box.
struct Extent {
    double low;
    double high;
    void add(double v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

double cubic_at(double p0, double p1, double p2, double p3, double t)
{
    double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// Adds the curve's turning points along one axis: roots of the derivative inside (0, 1).
void add_cubic_extremes(Extent& extent, double p0, double p1, double p2, double p3)
{
    // These are the derivative's coefficients divided by 3, which leaves its roots unchanged.
    // Values 0, 1, 1, 0 give a = 0, b = -2, c = 1, so the curve turns at t = 0.5, where it reaches
    // 0.75.
    double a = -p0 + 3 * p1 - 3 * p2 + p3;
    double b = 2 * (p0 - 2 * p1 + p2);
    double c = p1 - p0;
    auto take = [&](double t) {
        // The ends are left out because the caller adds them itself.
        if (t > 0 && t < 1)
            extent.add(cubic_at(p0, p1, p2, p3, t));
    };
    double scale = std::max({ std::abs(a), std::abs(b), std::abs(c) });
    if (scale == 0)
        return;
    // A tiny a would blow up the division by 2a, so the derivative is then taken as a straight
    // line. The limit is relative, so the size of the coordinates does not matter.
    if (std::abs(a) <= 1e-12 * scale) {
        if (b != 0)
            take(-c / b);
        return;
    }
    double discriminant = b * b - 4 * a * c;
    // No real root: the curve runs one way along this axis and its ends are its extremes.
    if (discriminant < 0)
        return;
    double root = std::sqrt(discriminant);
    take((-b + root) / (2 * a));
    take((-b - root) / (2 * a));
}

}

void Path::ensure_started()
{
    // Drawing straight after a close opens a new subpath at the current point, which close() has
    // put back at the old start.
    if (m_verbs.empty() || m_verbs.back() == Verb::Close)
        move_to(m_x, m_y);
}

void Path::move_to(double x, double y)
{
    m_verbs.push_back(Verb::Move);
    m_points.insert(m_points.end(), { x, y });
    m_x = m_start_x = x;
    m_y = m_start_y = y;
}

void Path::line_to(double x, double y)
{
    ensure_started();
    m_verbs.push_back(Verb::Line);
    m_points.insert(m_points.end(), { x, y });
    m_x = x;
    m_y = y;
}

void Path::cubic_to(double x1, double y1, double x2, double y2, double x, double y)
{
    ensure_started();
    m_verbs.push_back(Verb::Cubic);
    m_points.insert(m_points.end(), { x1, y1, x2, y2, x, y });
    m_x = x;
    m_y = y;
}

void Path::quad_to(double x1, double y1, double x, double y)
{
    // Raises the degree without changing the curve: each control point lies two thirds of the way
    // from an end to the quadratic one. From (0, 0) by (3, 3) to (6, 0) they are (2, 2) and (4,
    // 2).
    cubic_to(
        m_x + 2.0 / 3 * (x1 - m_x), m_y + 2.0 / 3 * (y1 - m_y), x + 2.0 / 3 * (x1 - x), y + 2.0 / 3 * (y1 - y), x, y);
}

// Finds the ellipse's centre and the angles of both ends, then adds one cubic for each slice of
// the arc. Equal end points add nothing, and a zero radius gives a straight line.
void Path::arc_to(double rx, double ry, double rotation_degrees, bool large_arc, bool sweep, double x, double y)
{
    double x0 = m_x;
    double y0 = m_y;
    if (x0 == x && y0 == y)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
        line_to(x, y);
        return;
    }
    double phi = rotation_degrees * std::numbers::pi / 180;
    double cos_phi = std::cos(phi);
    double sin_phi = std::sin(phi);

    // Centre form from the end points, with radii grown when they cannot span the chord.
    double dx = (x0 - x) / 2;
    double dy = (y0 - y) / 2;
    double x1p = cos_phi * dx + sin_phi * dy;
    double y1p = -sin_phi * dx + cos_phi * dy;
    // Above 1 the ellipse is too small to reach both ends. With both radii 2 and ends 10 apart,
    // lambda is 25 / 4 = 6.25, so the radii grow 2.5 times to 5, half the chord.
    double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1) {
        double grow = std::sqrt(lambda);
        rx *= grow;
        ry *= grow;
    }
    double numerator = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    double denominator = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // After growing, the numerator should be zero but rounding may leave it just below, and the
    // square root would then give NaN.
    double factor = denominator == 0 ? 0 : std::sqrt(std::max(0.0, numerator / denominator));
    // Two centres fit the same ends and radii; the two flags together choose the side of the
    // chord.
    if (large_arc == sweep)
        factor = -factor;
    double cxp = factor * rx * y1p / ry;
    double cyp = -factor * ry * x1p / rx;
    double cx = cos_phi * cxp - sin_phi * cyp + (x0 + x) / 2;
    double cy = sin_phi * cxp + cos_phi * cyp + (y0 + y) / 2;

    auto angle
        = [](double ux, double uy, double vx, double vy) { return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy); };
    double start = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double span = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    // atan2 gives the shorter way round, so a full turn is taken off or added when its sign
    // disagrees with sweep.
    if (!sweep && span > 0)
        span -= 2 * std::numbers::pi;
    else if (sweep && span < 0)
        span += 2 * std::numbers::pi;

    // Quarter turns or less per cubic keep the error far below a pixel at any usable scale.
    int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(span) / (std::numbers::pi / 2) - 1e-9)));
    double step = span / pieces;
    // Length of the control arms relative to the tangent, about 0.5523 for a quarter turn. It
    // takes the sign of step, so arcs running backwards need no case of their own.
    double handle = 4.0 / 3 * std::tan(step / 4);
    auto point = [&](double t, double& px, double& py) {
        double ex = rx * std::cos(t);
        double ey = ry * std::sin(t);
        px = cos_phi * ex - sin_phi * ey + cx;
        py = sin_phi * ex + cos_phi * ey + cy;
    };
    auto tangent = [&](double t, double& tx, double& ty) {
        double ex = -rx * std::sin(t);
        double ey = ry * std::cos(t);
        tx = cos_phi * ex - sin_phi * ey;
        ty = sin_phi * ex + cos_phi * ey;
    };
    double t = start;
    for (int i = 0; i < pieces; ++i) {
        double t2 = t + step;
        double px1, py1, px2, py2, dx1, dy1, dx2, dy2;
        point(t, px1, py1);
        point(t2, px2, py2);
        tangent(t, dx1, dy1);
        tangent(t2, dx2, dy2);
        // Ends on the exact point asked for, so rounding in the angles cannot leave a gap before
        // the next segment.
        if (i == pieces - 1) {
            px2 = x;
            py2 = y;
        }
        cubic_to(px1 + handle * dx1, py1 + handle * dy1, px2 - handle * dx2, py2 - handle * dy2, px2, py2);
        t = t2;
    }
}

void Path::close()
{
    // Closing an empty or already closed path adds nothing.
    if (m_verbs.empty() || m_verbs.back() == Verb::Close)
        return;
    m_verbs.push_back(Verb::Close);
    m_x = m_start_x;
    m_y = m_start_y;
}

// Transforms the points first and measures afterwards, since a rotated curve turns at other places
// than the original. Boxing control points would be simpler but too large, as a curve need not
// reach them.
std::optional<Rect> Path::bounds(Matrix const& m) const
{
    if (m_points.empty())
        return std::nullopt;
    auto transformed = [&](std::size_t index) { return m.apply(Point { m_points[index], m_points[index + 1] }); };
    Point first = transformed(0);
    Extent ex { first.x, first.x };
    Extent ey { first.y, first.y };
    double last_x = first.x;
    double last_y = first.y;
    double start_x = last_x;
    double start_y = last_y;
    std::size_t at = 0;
    for (Verb verb : m_verbs) {
        switch (verb) {
        case Verb::Move:
        case Verb::Line: {
            Point p = transformed(at);
            last_x = p.x;
            last_y = p.y;
            if (verb == Verb::Move) {
                start_x = last_x;
                start_y = last_y;
            }
            ex.add(last_x);
            ey.add(last_y);
            at += 2;
            break;
        }
        case Verb::Cubic: {
            // An affine image of a cubic is the cubic of the transformed control points.
            double xs[3], ys[3];
            for (std::size_t i = 0; i < 3; ++i) {
                Point p = transformed(at + 2 * i);
                xs[i] = p.x;
                ys[i] = p.y;
            }
            ex.add(xs[2]);
            ey.add(ys[2]);
            // Needs the curve's start in last_x and last_y, so these are updated only after both
            // axes are done.
            add_cubic_extremes(ex, last_x, xs[0], xs[1], xs[2]);
            add_cubic_extremes(ey, last_y, ys[0], ys[1], ys[2]);
            last_x = xs[2];
            last_y = ys[2];
            at += 6;
            break;
        }
        case Verb::Close:
            last_x = start_x;
            last_y = start_y;
            break;
        }
    }
    return Rect { ex.low, ey.low, ex.high - ex.low, ey.high - ey.low };
}

}
