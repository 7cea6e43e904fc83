#pragma once

#include "platform/vector/DrawingFrame.h"
#include "platform/vector/SvgError.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vx {

// Turns an SVG document of the supported subset into frames of immutable nodes; no XML is kept.
// Top-level <g data-frame="LABEL"> elements are frames; a document without them is one frame
// with an empty label.
class SvgParser {
public:
    struct Limits {
        int max_depth { 64 };
        // Elements after every <use> is expanded.
        std::size_t max_elements { 100000 };
    };
    // Something the subset does not draw; the document is drawn without it.
    struct Issue {
        int line { 0 };
        std::string text;
    };

    // Throws SvgError when the document cannot be drawn at all: not XML, no <svg> root, too deep,
    // too large, repeated frame labels. Whatever is merely unsupported goes to `issues`.
    static std::vector<DrawingFrame> parse(
        std::span<std::uint8_t const> bytes, std::vector<Issue>* issues, Limits const& limits);
    static std::vector<DrawingFrame> parse(std::span<std::uint8_t const> bytes, std::vector<Issue>* issues = nullptr);
};

}
