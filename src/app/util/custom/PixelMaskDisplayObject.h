#pragma once

#include "platform/gfx/Container.h"
#include "platform/gfx/DisplayObject.h"

#include <memory>
#include <string_view>

namespace vx {
class Image;
class GraphicsContext;
class RenderTexture;
}

// A container whose children show only where the mask is opaque, in proportion to its alpha
// (inverted: only where it is transparent). The children and the mask are drawn into render
// textures as large as the mask, the mask multiplied in by a blend mode, and the result shown.
// A layer that is not animated keeps its picture until the mask is assigned again, `inverted`
// changes or the GPU context is made again.
class PixelMaskDisplayObject : public vx::Container {
public:
    static constexpr std::string_view MASK_MODE_NORMAL = "mask";
    static constexpr std::string_view MASK_MODE_INVERTED = "maskinverted";

    // scaleFactor: pixels of the render textures per unit; -1 for the context's content scale.
    explicit PixelMaskDisplayObject(float scaleFactor = -1, bool isAnimated = true);
    // The two mask modes; every layer registers them, and so may whoever draws with them first.
    static void register_blend_modes();
    ~PixelMaskDisplayObject() override;

    bool isAnimated() const { return _isAnimated; }
    void set_isAnimated(bool value) { _isAnimated = value; }
    bool inverted() const { return _inverted; }
    void set_inverted(bool value);
    // Null drops the mask. A mask of zero width or height is refused with std::invalid_argument
    // and changes nothing. Assigning the same mask again makes the picture again.
    void set_mask(std::shared_ptr<vx::DisplayObject> mask);

    void render(vx::Painter& painter, float parent_alpha) override;
    void dispose() override;

private:
    void create_render_textures();
    void release_render_textures();
    void stop_listening();

    std::shared_ptr<vx::DisplayObject> _mask;
    std::shared_ptr<vx::RenderTexture> m_content_texture;
    std::shared_ptr<vx::RenderTexture> m_mask_texture;
    std::shared_ptr<vx::Image> _image;
    std::shared_ptr<vx::Image> _maskImage;
    bool _inverted { false };
    float _scaleFactor;
    bool _isAnimated;
    bool _maskRendered { false };
    vx::GraphicsContext* m_context { nullptr };
    vx::ListenerId m_context_listener { 0 };
};
