#pragma once

#include "platform/geometry/Rect.h"
#include "platform/gfx/DisplayObject.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace vx {

class Texture;

// A picture stretched to a size. With slices, only the middle part (a rectangle of the texture,
// in its units) stretches and the borders keep their size: nine slices, or three when the middle
// spans the whole width or height. Borders wider than the size shrink to fit.
class SlicedImage : public DisplayObject {
public:
    // Throws std::invalid_argument for a null texture.
    explicit SlicedImage(std::shared_ptr<Texture> texture);

    std::shared_ptr<Texture> const& texture() const { return m_texture; }
    void set_texture(std::shared_ptr<Texture> texture);
    std::optional<Rect> const& slices() const { return m_slices; }
    void set_slices(std::optional<Rect> middle) { m_slices = middle; }
    // 0 for a side keeps the texture's.
    void set_size(float width, float height);
    float area_width() const;
    float area_height() const;
    std::uint32_t color() const { return m_color; }
    void set_color(std::uint32_t rgb) { m_color = rgb; }

    void render(Painter& painter, float parent_alpha) override;

protected:
    Rect bounds_through(Matrix const& to_space) const override;

private:
    std::shared_ptr<Texture> m_texture;
    std::optional<Rect> m_slices;
    float m_width { 0 };
    float m_height { 0 };
    std::uint32_t m_color { 0xFFFFFF };
};

}
