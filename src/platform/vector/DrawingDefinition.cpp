/*
 * Keeps the parsed frames of a drawing, finds them by label and hands out instances that share
 * them.
 */
#include "platform/vector/DrawingDefinition.h"

#include "platform/vector/Drawing.h"

#include <stdexcept>

namespace vx {

DrawingDefinition::DrawingDefinition(std::vector<DrawingFrame> frames)
    : m_frames(std::move(frames))
{
    // Tests the member, since the parameter has already been moved from.
    if (m_frames.empty())
        throw std::invalid_argument("DrawingDefinition: a drawing needs at least one frame");
}

std::shared_ptr<DrawingDefinition const> DrawingDefinition::from_svg(
    std::span<std::uint8_t const> bytes, std::vector<SvgParser::Issue>* issues)
{
    return std::make_shared<DrawingDefinition const>(SvgParser::parse(bytes, issues));
}

DrawingFrame const* DrawingDefinition::frame(std::string_view label) const
{
    for (auto const& candidate : m_frames) {
        if (candidate.label() == label)
            return &candidate;
    }
    return nullptr;
}

Drawing DrawingDefinition::make_drawing() const
{
    // shared_from_this throws std::bad_weak_ptr unless a shared pointer already owns this
    // definition.
    return Drawing(shared_from_this());
}

}
