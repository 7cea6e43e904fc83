/*
 * Measures a frame once, when it is built, and finds its children by name.
 */
#include "platform/vector/DrawingFrame.h"

namespace vx {

// The root must not be null. m_bounds reads m_root, so m_root must stay declared before it.
DrawingFrame::DrawingFrame(
    std::string label, std::shared_ptr<DrawingNode const> root, std::vector<DrawingChild> children)
    : m_label(std::move(label))
    , m_root(std::move(root))
    , m_children(std::move(children))
    , m_bounds(m_root->bounds({}).value_or(Rect {}))
{
}

DrawingChild const* DrawingFrame::child(std::string_view name) const
{
    for (auto const& candidate : m_children) {
        if (candidate.name() == name)
            return &candidate;
    }
    return nullptr;
}

}
