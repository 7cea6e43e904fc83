#pragma once

#include "platform/vector/DrawingFrame.h"
#include "platform/vector/SvgParser.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace vx {

class Drawing;

// A parsed drawing: its frames, shared by every instance made from it. Never changes.
// Held by shared pointer (as from_svg and packs give it), since instances share it.
class DrawingDefinition : public std::enable_shared_from_this<DrawingDefinition> {
public:
    // At least one frame; labels are unique.
    explicit DrawingDefinition(std::vector<DrawingFrame> frames);

    // One document, its frames marked by data-frame. Throws SvgError.
    static std::shared_ptr<DrawingDefinition const> from_svg(
        std::span<std::uint8_t const> bytes, std::vector<SvgParser::Issue>* issues = nullptr);

    std::vector<DrawingFrame> const& frames() const { return m_frames; }
    // The frame with that label, or nullptr.
    DrawingFrame const* frame(std::string_view label) const;
    Drawing make_drawing() const;

private:
    std::vector<DrawingFrame> m_frames;
};

}
