/*
 * Draws a container's children through the alpha of another display object. set_mask() makes two
 * render textures of the mask's size; render() fills them, multiplies the mask into the children's
 * texture and shows the result. _maskRendered says whether a kept picture may be shown again: a
 * new mask, a change of inversion and a restored GPU context all go through
 * create_render_textures(), which clears it.
 */
#include "app/util/custom/PixelMaskDisplayObject.h"

#include "platform/gfx/BlendMode.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Painter.h"
#include "platform/gfx/RenderTexture.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace {

std::string number_text(float value)
{
    // to_chars writes the shortest text that reads back as the same float, whatever the locale:
    // 12.5 gives "12.5" and 0 gives "0".
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}

PixelMaskDisplayObject::PixelMaskDisplayObject(float scaleFactor, bool isAnimated)
    : _scaleFactor(scaleFactor)
    , _isAnimated(isAnimated)
{
    register_blend_modes();
    if (vx::GraphicsContext::exists()) {
        m_context = &vx::GraphicsContext::current();
        // The listener holds no reference to the layer; the layer takes it away when it goes.
        m_context_listener = m_context->add_restore_listener([this] { create_render_textures(); });
    }
}

void PixelMaskDisplayObject::register_blend_modes()
{
    // The source adds nothing of its own and only scales what is already there: content alpha 0.8
    // under mask alpha 0.25 becomes 0.2, or 0.6 when inverted.
    vx::BlendMode::register_mode(MASK_MODE_NORMAL, vx::BlendFactor::Zero, vx::BlendFactor::SrcAlpha);
    vx::BlendMode::register_mode(MASK_MODE_INVERTED, vx::BlendFactor::Zero, vx::BlendFactor::OneMinusSrcAlpha);
}

PixelMaskDisplayObject::~PixelMaskDisplayObject()
{
    stop_listening();
}

void PixelMaskDisplayObject::stop_listening()
{
    // The id belongs to the context that issued it, so a replaced or vanished context is left
    // alone. Clearing the pointer lets dispose() and the destructor both come here.
    if (m_context && vx::GraphicsContext::exists() && &vx::GraphicsContext::current() == m_context)
        m_context->remove_restore_listener(m_context_listener);
    m_context = nullptr;
}

void PixelMaskDisplayObject::set_inverted(bool value)
{
    _inverted = value;
    create_render_textures();
}

void PixelMaskDisplayObject::set_mask(std::shared_ptr<vx::DisplayObject> mask)
{
    if (!mask) {
        _mask.reset();
        release_render_textures();
        return;
    }
    // Measured before _mask is touched, so a refused mask leaves the old one and its textures in
    // use.
    float mask_width = mask->width();
    float mask_height = mask->height();
    if (mask_width == 0 || mask_height == 0)
        throw std::invalid_argument("Mask must have dimensions. Current dimensions are " + number_text(mask_width) + "x"
            + number_text(mask_height) + ".");
    _mask = std::move(mask);
    create_render_textures();
}

void PixelMaskDisplayObject::release_render_textures()
{
    for (auto* texture : { &m_content_texture, &m_mask_texture }) {
        if (*texture)
            (*texture)->release();
        texture->reset();
    }
    _image.reset();
    _maskImage.reset();
}

void PixelMaskDisplayObject::create_render_textures()
{
    if (_mask) {
        float width = _mask->width();
        float height = _mask->height();
        // Textures of the same size serve again: each pass into them starts cleared, and making
        // a render target costs more than the pass itself.
        if (m_mask_texture && m_mask_texture->width() == width && m_mask_texture->height() == height) {
            // set_inverted() comes this way too, so the mode must be set even when the textures
            // stay.
            _maskImage->set_blend_mode(_inverted ? MASK_MODE_INVERTED : MASK_MODE_NORMAL);
            _maskRendered = false;
            return;
        }
        release_render_textures();
        m_mask_texture = vx::RenderTexture::create(width, height, false, _scaleFactor);
        m_content_texture = vx::RenderTexture::create(width, height, false, _scaleFactor);
        _image = std::make_shared<vx::Image>(m_content_texture);
        _maskImage = std::make_shared<vx::Image>(m_mask_texture);
        _maskImage->set_blend_mode(_inverted ? MASK_MODE_INVERTED : MASK_MODE_NORMAL);
    }
    _maskRendered = false;
}

void PixelMaskDisplayObject::render(vx::Painter& painter, float parent_alpha)
{
    if (!_mask) {
        render_children(painter, parent_alpha);
        return;
    }
    if (_isAnimated || !_maskRendered) {
        m_mask_texture->draw(*_mask);
        // The children in the layer's own space from its origin, then the mask multiplied in.
        // The container's own alpha goes in here; the picture is then shown at the parent's.
        m_content_texture->draw_bundled([&] {
            render_children(painter, 1);
            m_content_texture->draw(*_maskImage);
        });
        _maskRendered = true;
    }
    // The parent's alpha is left out of the texture, so a kept picture can follow one that changes
    // from frame to frame.
    painter.draw_object(*_image, parent_alpha);
}

void PixelMaskDisplayObject::dispose()
{
    release_render_textures();
    // The mask must go along with the textures: render() takes a mask as proof that they exist,
    // and without one it draws the children directly.
    _mask.reset();
    stop_listening();
    Container::dispose();
}
