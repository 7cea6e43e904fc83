#pragma once

#include "platform/geometry/Rect.h"
#include "platform/vector/DrawingChild.h"
#include "platform/vector/DrawingNode.h"

#include <memory>
#include <string>
#include <vector>

namespace vx {

// One labelled picture of a drawing, with its named children in document order.
class DrawingFrame {
public:
    DrawingFrame(std::string label, std::shared_ptr<DrawingNode const> root, std::vector<DrawingChild> children);

    std::string const& label() const { return m_label; }
    // The same frame under another label.
    DrawingFrame relabelled(std::string label) const { return DrawingFrame(std::move(label), m_root, m_children); }
    DrawingNode const& root() const { return *m_root; }
    std::vector<DrawingChild> const& children() const { return m_children; }
    // The first child of that name, or nullptr.
    DrawingChild const* child(std::string_view name) const;
    // In the drawing's coordinates; all zero when the frame draws nothing.
    Rect const& bounds() const { return m_bounds; }

private:
    std::string m_label;
    std::shared_ptr<DrawingNode const> m_root;
    std::vector<DrawingChild> m_children;
    Rect m_bounds;
};

}
