#pragma once

#include "platform/gfx/Point.h"
#include "platform/gfx/Rect.h"

namespace vx {

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// Composition reads right to left: (m * n).apply(p) == m.apply(n.apply(p)).
struct Matrix {
    float a { 1 };
    float b { 0 };
    float c { 0 };
    float d { 1 };
    float tx { 0 };
    float ty { 0 };

    static Matrix identity() { return {}; }
    static Matrix translation(float x, float y) { return { 1, 0, 0, 1, x, y }; }
    static Matrix scaling(float sx, float sy) { return { sx, 0, 0, sy, 0, 0 }; }
    // Radians; positive turns clockwise on screen because y grows downward.
    static Matrix rotation(float radians);

    Point apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    // The bounding box of the rectangle's four transformed corners.
    Rect apply(Rect const& r) const;
    // Identity when the matrix cannot be inverted (a zero scale).
    Matrix inverted() const;
    Matrix operator*(Matrix const& n) const;

    bool operator==(Matrix const&) const = default;
};

}
