/*
 * Builds, composes and takes apart 2D affine transforms, and maps boxes through them.
 */
#include "platform/vector/Affine.h"

#include <algorithm>
#include <cmath>

namespace vx {

Affine Affine::rotation(double radians)
{
    double cosine = std::cos(radians);
    double sine = std::sin(radians);
    return { cosine, sine, -sine, cosine, 0, 0 };
}

Affine Affine::operator*(Affine const& n) const
{
    return {
        a * n.a + c * n.b,
        b * n.a + d * n.b,
        a * n.c + c * n.d,
        b * n.c + d * n.d,
        a * n.tx + c * n.ty + tx,
        b * n.tx + d * n.ty + ty,
    };
}

// Corners can swap sides under rotation or mirroring, so all four are compared: a quarter turn
// takes the box 0, 0, 2, 1 to -1, 0, 1, 2, up to rounding.
Bounds Affine::apply(Bounds const& box) const
{
    double const xs[4] = { box.x, box.right(), box.x, box.right() };
    double const ys[4] = { box.y, box.y, box.bottom(), box.bottom() };
    double left = apply_x(xs[0], ys[0]), right = left;
    double top = apply_y(xs[0], ys[0]), bottom = top;
    for (int i = 1; i < 4; ++i) {
        double px = apply_x(xs[i], ys[i]);
        double py = apply_y(xs[i], ys[i]);
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    }
    return { left, top, right - left, bottom - top };
}

double Affine::scale_x() const
{
    return std::hypot(a, b);
}

// Scaling by 2 and -3 has determinant -6, and -6 / 2 gives back -3. When the first column is zero
// there is nothing to divide by, so the plain length of the second is used.
double Affine::scale_y() const
{
    double sx = scale_x();
    return sx == 0 ? std::hypot(c, d) : determinant() / sx;
}

double Affine::rotation_radians() const
{
    return std::atan2(b, a);
}

}
