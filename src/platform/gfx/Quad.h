#pragma once

#include "platform/gfx/DisplayObject.h"

#include <cstdint>

namespace vx {

// A solid rectangle from (0, 0) to its size, colour 0xRRGGBB (alpha is the object's alpha).
class Quad : public DisplayObject {
public:
    Quad(float width, float height, std::uint32_t color = 0xFFFFFF);

    std::uint32_t color() const { return m_color; }
    void set_color(std::uint32_t rgb) { m_color = rgb; }
    // The unscaled size; set_width/set_height of DisplayObject scale instead.
    void set_size(float width, float height);

    void render(Painter& painter, float parent_alpha) override;

protected:
    Rect bounds_through(Matrix const& to_space) const override;

private:
    float m_width;
    float m_height;
    std::uint32_t m_color;
};

}
