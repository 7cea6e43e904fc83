#pragma once

#include "platform/geometry/Matrix.h"
#include "platform/geometry/Rect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vx {

// Outline geometry reduced to moves, lines, cubic curves and closes; quadratic curves and
// elliptical arcs are turned into cubics as they are added.
class Path {
public:
    enum class Verb : std::uint8_t { Move, Line, Cubic, Close };

    void move_to(double x, double y);
    void line_to(double x, double y);
    void cubic_to(double x1, double y1, double x2, double y2, double x, double y);
    void quad_to(double x1, double y1, double x, double y);
    // The SVG endpoint form: radii, x-axis rotation in degrees, the two flags, end point.
    void arc_to(double rx, double ry, double rotation_degrees, bool large_arc, bool sweep, double x, double y);
    void close();

    bool empty() const { return m_verbs.empty(); }
    double current_x() const { return m_x; }
    double current_y() const { return m_y; }
    std::vector<Verb> const& verbs() const { return m_verbs; }
    // Two numbers per point: one point for Move and Line, three for Cubic, none for Close.
    std::vector<double> const& points() const { return m_points; }

    // The tight box of the outline seen through the transform, curve extremes included;
    // nothing for a path without points.
    std::optional<Rect> bounds(Matrix const& transform) const;

private:
    void ensure_started();

    std::vector<Verb> m_verbs;
    std::vector<double> m_points;
    double m_x { 0 };
    double m_y { 0 };
    double m_start_x { 0 };
    double m_start_y { 0 };
};

}
