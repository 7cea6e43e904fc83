/*
 * Walks a display tree recursively, testing each object before its children, so a parent comes
 * ahead of its descendants. Objects that are not containers end a branch.
 */
#include "platform/ui/TreeSearch.h"

#include "platform/gfx/Container.h"

namespace vx {

namespace {

DisplayObject* first_named(DisplayObject& object, std::string_view name)
{
    if (object.name() == name)
        return &object;
    if (auto* container = dynamic_cast<Container*>(&object))
        for (auto const& child : container->children())
            if (auto* found = first_named(*child, name))
                return found;
    return nullptr;
}

void all_named(DisplayObject& object, std::string_view name, std::vector<DisplayObject*>& out)
{
    if (object.name() == name)
        out.push_back(&object);
    if (auto* container = dynamic_cast<Container*>(&object))
        for (auto const& child : container->children())
            all_named(*child, name, out);
}

}

// Each part of the path is searched from the object the previous part found. A step keeps its
// first match and does not go back: for "a/b", only the first "a" is searched for "b", and a
// failed part gives null.
DisplayObject* TreeSearch::find(DisplayObject& root, std::string_view path)
{
    DisplayObject* at = &root;
    while (at) {
        auto slash = path.find('/');
        at = first_named(*at, path.substr(0, slash));
        if (slash == std::string_view::npos)
            return at;
        path.remove_prefix(slash + 1);
    }
    return nullptr;
}

std::vector<DisplayObject*> TreeSearch::find_all(DisplayObject& root, std::string_view name)
{
    std::vector<DisplayObject*> out;
    all_named(root, name, out);
    return out;
}

}
