#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/geometry/Matrix.h"
#include "platform/geometry/Rect.h"
#include "platform/vector/DrawingNode.h"

#include <memory>
#include <string>

namespace vx {

// A named element at the top of a frame: where it is placed and what it draws in its own
// coordinates, which are those inside its transform.
class DrawingChild {
public:
    // `parent` maps the coordinates the child is placed in to the drawing's.
    DrawingChild(std::string name, std::shared_ptr<DrawingNode const> node, Matrix const& parent);

    std::string const& name() const { return m_name; }
    // From the child's own coordinates to the drawing's.
    Matrix const& placement() const { return m_placement; }
    double x() const { return m_placement.tx; }
    double y() const { return m_placement.ty; }
    double scale_x() const { return m_placement.scale_x(); }
    double scale_y() const { return m_placement.scale_y(); }
    double rotation_degrees() const;

    // In its own coordinates; all zero when it draws nothing.
    Rect const& bounds() const { return m_bounds; }
    // As placed, in the drawing's coordinates.
    Rect const& placed_bounds() const { return m_placed_bounds; }

    // Draws the child's own coordinates through `to_target` over what the target holds.
    void render(Bitmap& target, Matrix const& to_target) const;
    DrawingNode const& node() const { return *m_node; }

private:
    std::string m_name;
    std::shared_ptr<DrawingNode const> m_node;
    Matrix m_placement;
    Rect m_bounds;
    Rect m_placed_bounds;
};

}
