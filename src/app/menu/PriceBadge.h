#pragma once

#include "platform/ui/Control.h"

#include <cstdint>
#include <memory>

class MenuKit;

namespace vx {
class Label;
}

// The coin badge at the foot of a grid cell, named "price" with its label "text". Its sizes
// follow the cell's side, so the emoji and wardrobe cells show the same badge.
class PriceBadge : public vx::Control {
public:
    PriceBadge(MenuKit& kit, float width, float cell_side, std::uint32_t colour);

    void show_price(std::int64_t price);
    void set_colour(std::uint32_t colour);
    float base_height() const { return m_base_height; }

private:
    float m_base_height;
    std::shared_ptr<vx::Label> m_price;
};
