/*
 * Builds and takes apart 2D affine transforms. Products and inverses let callers carry points
 * between nested spaces, and boxes are re-fitted after a transform.
 */
#include "platform/geometry/Matrix.h"

#include <algorithm>
#include <cmath>

namespace vx {

Matrix Matrix::rotation(double radians)
{
    double cos = std::cos(radians);
    double sin = std::sin(radians);
    return { cos, sin, -sin, cos, 0, 0 };
}

// All four corners are needed, since a turn can make any of them the extreme. A quarter turn of
// {0, 0, 4, 2} gives about {-2, 0, 2, 4}.
Rect Matrix::apply(Rect const& r) const
{
    Point corners[4] = { apply(Point { r.x, r.y }), apply(Point { r.right(), r.y }), apply(Point { r.x, r.bottom() }),
        apply(Point { r.right(), r.bottom() }) };
    double left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (auto const& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return { left, top, right - left, bottom - top };
}

Matrix Matrix::inverted() const
{
    double det = determinant();
    if (det == 0)
        return {};
    // The offset is undone through the inverted linear part: scale 2 with tx 10 gives scale 0.5
    // with tx -5.
    return { d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det };
}

Matrix Matrix::operator*(Matrix const& n) const
{
    // n's offset passes through this matrix's linear part, so scaling(2, 2) * translation(3, 0)
    // has tx 6.
    return { a * n.a + c * n.b, b * n.a + d * n.b, a * n.c + c * n.d, b * n.c + d * n.d, a * n.tx + c * n.ty + tx,
        b * n.tx + d * n.ty + ty };
}

double Matrix::scale_x() const
{
    return std::hypot(a, b);
}

double Matrix::scale_y() const
{
    double sx = scale_x();
    // Dividing by scale_x leaves the sign of the determinant: scaling(-2, 3) reads as scale_x 2,
    // scale_y -3 and half a turn.
    return sx == 0 ? std::hypot(c, d) : determinant() / sx;
}

double Matrix::rotation_radians() const
{
    return std::atan2(b, a);
}

}
