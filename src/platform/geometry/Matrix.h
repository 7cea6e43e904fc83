#pragma once

#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"

namespace vx {

// A 2D affine transform in the form SVG, cairo and the display tree share:
// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// Composition reads right to left: (m * n).apply(p) == m.apply(n.apply(p)).
struct Matrix {
    double a { 1 };
    double b { 0 };
    double c { 0 };
    double d { 1 };
    double tx { 0 };
    double ty { 0 };

    static Matrix identity() { return {}; }
    static Matrix translation(double x, double y) { return { 1, 0, 0, 1, x, y }; }
    static Matrix scaling(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    // Radians; positive turns clockwise on screen because y grows downward.
    static Matrix rotation(double radians);

    Point apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    // The bounding box of the rectangle's four transformed corners.
    Rect apply(Rect const& r) const;
    // Identity when the matrix cannot be inverted (a zero scale).
    Matrix inverted() const;
    Matrix operator*(Matrix const& n) const;
    double determinant() const { return a * d - b * c; }

    // The decomposition of a placed object: scale_x and rotation from the first column,
    // scale_y signed by the determinant so that a mirror shows as a negative vertical scale.
    double scale_x() const;
    double scale_y() const;
    double rotation_radians() const;

    bool operator==(Matrix const&) const = default;
};

}
