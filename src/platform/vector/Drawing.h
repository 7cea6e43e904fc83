#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/geometry/Matrix.h"
#include "platform/vector/DrawingDefinition.h"

#include <memory>
#include <string>
#include <vector>

namespace vx {

// An instance of a drawing: its definition and the frame it holds, the first at the start.
class Drawing {
public:
    explicit Drawing(std::shared_ptr<DrawingDefinition const> definition);

    DrawingDefinition const& definition() const { return *m_definition; }
    std::vector<std::string> frame_labels() const;
    std::string const& current_label() const { return frame().label(); }
    // Goes to the frame with that label and stays there; false, and no move, when there is none.
    bool goto_frame(std::string_view label);

    DrawingFrame const& frame() const { return m_definition->frames()[m_frame]; }
    // The named children of the current frame, in document order.
    std::vector<DrawingChild> const& children() const { return frame().children(); }
    DrawingChild const* child(std::string_view name) const { return frame().child(name); }
    // The current frame's box in the drawing's coordinates.
    Rect const& bounds() const { return frame().bounds(); }
    double width() const { return bounds().width; }
    double height() const { return bounds().height; }

    // Draws the current frame through `to_target` over what the target holds.
    void render(Bitmap& target, Matrix const& to_target) const;

private:
    std::shared_ptr<DrawingDefinition const> m_definition;
    std::size_t m_frame { 0 };
};

}
