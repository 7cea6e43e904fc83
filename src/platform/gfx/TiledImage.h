#pragma once

#include "platform/gfx/DisplayObject.h"

#include <cstdint>
#include <memory>

namespace vx {

class Texture;

// A texture repeated at its own size over an area from (0, 0), starting at the top-left corner;
// tiles at the right and bottom edges are cut. Tinted like an Image.
class TiledImage : public DisplayObject {
public:
    // Throws std::invalid_argument for a null texture.
    TiledImage(std::shared_ptr<Texture> texture, float width, float height);

    std::shared_ptr<Texture> const& texture() const { return m_texture; }
    void set_texture(std::shared_ptr<Texture> texture);
    // The unscaled area to cover.
    void set_size(float width, float height);
    std::uint32_t color() const { return m_color; }
    void set_color(std::uint32_t rgb) { m_color = rgb; }

    void render(Painter& painter, float parent_alpha) override;

protected:
    Rect bounds_through(Matrix const& to_space) const override;

private:
    std::shared_ptr<Texture> m_texture;
    float m_width;
    float m_height;
    std::uint32_t m_color { 0xFFFFFF };
};

}
