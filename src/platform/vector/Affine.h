#pragma once

#include "platform/vector/Bounds.h"

namespace vx {

// A 2D affine transform in the form SVG and cairo use:
// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// Composition reads right to left: (m * n).apply(p) is m applied to n applied to p.
struct Affine {
    double a { 1 };
    double b { 0 };
    double c { 0 };
    double d { 1 };
    double tx { 0 };
    double ty { 0 };

    static Affine translation(double x, double y) { return { 1, 0, 0, 1, x, y }; }
    static Affine scaling(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    static Affine rotation(double radians);

    Affine operator*(Affine const& n) const;
    double apply_x(double x, double y) const { return a * x + c * y + tx; }
    double apply_y(double x, double y) const { return b * x + d * y + ty; }
    // The box holding the rectangle's four transformed corners.
    Bounds apply(Bounds const& box) const;
    double determinant() const { return a * d - b * c; }

    // The decomposition of a placed object: scale_x and rotation from the first column,
    // scale_y signed by the determinant so that a mirror shows as a negative vertical scale.
    double scale_x() const;
    double scale_y() const;
    double rotation_radians() const;

    bool operator==(Affine const&) const = default;
};

}
