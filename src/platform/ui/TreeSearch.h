#pragma once

#include "platform/gfx/DisplayObject.h"

#include <string_view>
#include <vector>

namespace vx {

// Finds objects of a display tree by name, depth first in drawing order, the root included.
// A path "a/b/c" finds "a" in the tree, then "b" inside it, then "c" inside that.
class TreeSearch {
public:
    static DisplayObject* find(DisplayObject& root, std::string_view path);
    static std::vector<DisplayObject*> find_all(DisplayObject& root, std::string_view name);
};

}
