#pragma once

#include "platform/gfx/DisplayObject.h"

#include <cstdint>
#include <memory>

namespace vx {

class Texture;

// A texture shown from (0, 0) at its size in stage units, multiplied by a tint 0xRRGGBB
// (white leaves it as it is). A released texture draws nothing. Neighbouring images with the
// same texture, blend mode, filter and clip are drawn in one batch.
class Image : public DisplayObject {
public:
    // Throws std::invalid_argument for a null texture.
    explicit Image(std::shared_ptr<Texture> texture);

    std::shared_ptr<Texture> const& texture() const { return m_texture; }
    // Keeps position and scale; the size follows the new texture.
    void set_texture(std::shared_ptr<Texture> texture);
    std::uint32_t color() const { return m_color; }
    void set_color(std::uint32_t rgb) { m_color = rgb; }

    void render(Painter& painter, float parent_alpha) override;

protected:
    Rect bounds_through(Matrix const& to_space) const override;

private:
    std::shared_ptr<Texture> m_texture;
    std::uint32_t m_color { 0xFFFFFF };
};

}
