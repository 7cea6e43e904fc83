/*
 * Turns SVG snippets written as strings into parsed drawing definitions for the tests.
 */
#pragma once

#include "platform/vector/DrawingDefinition.h"

#include <cstdint>
#include <span>
#include <string>

namespace vx::test {

// The span borrows the string's storage, so the text must outlive it; a temporary lasts until the
// end of the full expression.
inline std::span<std::uint8_t const> bytes_of(std::string const& text)
{
    return { reinterpret_cast<std::uint8_t const*>(text.data()), text.size() };
}

// Wraps elements in an <svg> root.
inline std::string svg(std::string const& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">" + body + "</svg>";
}

inline std::shared_ptr<DrawingDefinition const> definition(
    std::string const& document, std::vector<SvgParser::Issue>* issues = nullptr)
{
    return DrawingDefinition::from_svg(bytes_of(document), issues);
}

}
