#pragma once

#include "app/util/GameConfig/ItemDrawing.h"

#include <memory>

// A drawing definition of the loaded picture packs: every user makes its own drawings from it.
class ItemClass {
public:
    virtual ~ItemClass() = default;

    // A fresh drawing, or nullptr when the definition yields none.
    virtual std::unique_ptr<ItemDrawing> make() const = 0;
};
