#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The top-level elements of an SVG source: those with an id are the named children the art is
// made of, the rest (gradients and other definitions) are kept as they are.
class SvgChildren {
public:
    struct Child {
        std::string id;
        // The element itself with its id taken off, so it can be wrapped under that id again.
        std::string markup;
    };

    // Throws ContentError naming `where` when the text is not well-formed SVG.
    static SvgChildren parse(std::string const& svg, std::string const& where);

    std::vector<Child> const& children() const { return m_children; }
    Child const* find(std::string_view id) const;
    std::string const& definitions() const { return m_definitions; }

    // A document around `body`.
    static std::string document(std::string const& body);

private:
    std::vector<Child> m_children;
    std::string m_definitions;
};

}
