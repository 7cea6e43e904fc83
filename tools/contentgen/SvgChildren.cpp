/*
 * Splits an SVG text into its top-level elements and gives back each as markup. Elements with an
 * id become named children in source order, and those without are joined into one text of
 * definitions. A caller builds a drawable text again by passing definitions and a child's markup
 * to document().
 */
#include "tools/contentgen/SvgChildren.h"

#include "tools/contentgen/ContentError.h"

#include <pugixml.hpp>

#include <sstream>

namespace vx {

namespace {

std::string markup_of(pugi::xml_node node)
{
    std::ostringstream out;
    // Raw format adds no indentation or line breaks.
    node.print(out, "", pugi::format_raw);
    return out.str();
}

}

SvgChildren SvgChildren::parse(std::string const& svg, std::string const& where)
{
    pugi::xml_document document;
    auto result = document.load_string(svg.c_str());
    if (!result)
        throw ContentError(
            where + ": not well-formed XML at byte " + std::to_string(result.offset) + ": " + result.description());
    auto root = document.document_element();
    if (std::string_view(root.name()) != "svg")
        throw ContentError(where + ": the root element is not <svg>");
    SvgChildren out;
    for (auto node : root.children()) {
        // Comments and loose text between the elements are dropped.
        if (node.type() != pugi::node_element)
            continue;
        std::string id = node.attribute("id").value();
        if (id.empty()) {
            out.m_definitions += markup_of(node);
            continue;
        }
        // find() returns the first match, so a second child of the same id could never be reached.
        if (out.find(id))
            throw ContentError(where + ": the child \"" + id + "\" appears twice");
        node.remove_attribute("id");
        out.m_children.push_back({ id, markup_of(node) });
    }
    return out;
}

SvgChildren::Child const* SvgChildren::find(std::string_view id) const
{
    for (auto const& child : m_children) {
        if (child.id == id)
            return &child;
    }
    return nullptr;
}

// Attributes of the source's own root, such as a viewBox or extra namespace prefixes, are not
// carried over.
std::string SvgChildren::document(std::string const& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\">\n" + body + "</svg>\n";
}

}
