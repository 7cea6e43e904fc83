/*
 * Gives display objects a texture to draw into. A GL framebuffer stands over the texture's
 * storage, and drawing runs through the context's painter in passes, each a begin_target paired
 * with an end_target. A lone draw opens and closes its own pass, while draws inside draw_bundled
 * share the one already open. The GL objects are made in a fixed order (texture, framebuffer,
 * clear) by the constructor, and again by restore() after the context was lost.
 */
#include "platform/gfx/RenderTexture.h"

#include "platform/core/ScopeGuard.h"
#include "platform/gfx/DisplayObject.h"
#include "platform/gfx/GfxError.h"
#include "platform/gfx/GraphicsContext.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace vx {

std::shared_ptr<RenderTexture> RenderTexture::create(float width, float height, bool persistent, float scale)
{
    GraphicsContext& context = GraphicsContext::current();
    if (scale <= 0)
        scale = context.content_scale();
    // Rounded up, so that a partly covered pixel still counts: 10.2 units at scale 2 give 20.4 and
    // so 21 pixels.
    float pixel_width = std::ceil(width * scale);
    float pixel_height = std::ceil(height * scale);
    GLint max_side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
    if (max_side <= 0 || max_side > Bitmap::MAX_SIDE)
        max_side = Bitmap::MAX_SIDE;
    // Put as a negation so that a NaN size, for which each comparison is false, is refused too. It
    // comes before the casts to int below, which have no defined result for values out of range.
    if (!(pixel_width >= 1 && pixel_height >= 1 && pixel_width <= max_side && pixel_height <= max_side))
        throw std::invalid_argument("RenderTexture: size " + std::to_string(width) + " x " + std::to_string(height)
            + " at scale " + std::to_string(scale) + " is outside 1.." + std::to_string(max_side) + " pixels");
    std::shared_ptr<RenderTexture> texture(
        new RenderTexture(static_cast<int>(pixel_width), static_cast<int>(pixel_height), scale, persistent));
    return texture;
}

RenderTexture::RenderTexture(int pixel_width, int pixel_height, float scale, bool persistent)
    : Texture(pixel_width, pixel_height, scale)
    , m_persistent(persistent)
{
    m_name = make_gl_texture(nullptr);
    make_framebuffer();
    clear();
}

RenderTexture::~RenderTexture()
{
    if (m_context && m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
}

void RenderTexture::make_framebuffer()
{
    // The binding found here is put back before the status is looked at, so that the throw, too,
    // leaves the caller's framebuffer bound.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_name, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw GfxError("RenderTexture: the framebuffer of " + std::to_string(pixel_width()) + " x "
            + std::to_string(pixel_height()) + " pixels is incomplete (status " + std::to_string(status) + ")");
}

Painter::Target RenderTexture::target() const
{
    return { m_framebuffer, pixel_width(), pixel_height(), scale(), false };
}

void RenderTexture::begin_pass(bool clear_first)
{
    if (!m_context || m_framebuffer == 0)
        throw std::logic_error("RenderTexture: drawing into a released texture");
    mark_content_changed();
    m_context->painter().begin_target(target(), clear_first ? std::optional<std::uint32_t>(0) : std::nullopt);
}

void RenderTexture::end_pass()
{
    m_context->painter().end_target();
}

void RenderTexture::draw(DisplayObject& object, float alpha)
{
    draw(object, object.transformation_matrix(), alpha);
}

void RenderTexture::draw(DisplayObject& object, Matrix const& transform, float alpha)
{
    // The bundle's pass is open already; a new one would clear a texture that is not persistent
    // and wipe the bundle's earlier draws.
    if (m_in_bundle) {
        m_context->painter().draw_object(object, alpha, transform);
        return;
    }
    begin_pass(!m_persistent);
    ScopeGuard ending([this] { end_pass(); });
    m_context->painter().draw_object(object, alpha, transform);
}

void RenderTexture::draw_bundled(std::function<void()> const& draws)
{
    if (m_in_bundle) {
        draws();
        return;
    }
    begin_pass(!m_persistent);
    m_in_bundle = true;
    // Runs also when `draws` throws, so that neither the flag nor the painter's target is left
    // set.
    ScopeGuard ending([this] {
        m_in_bundle = false;
        end_pass();
    });
    draws();
}

void RenderTexture::clear()
{
    begin_pass(true);
    end_pass();
}

Bitmap RenderTexture::read_pixels() const
{
    if (!m_context || m_framebuffer == 0)
        throw std::logic_error("RenderTexture::read_pixels: the texture is released");
    Bitmap bitmap(pixel_width(), pixel_height());
    Painter& painter = m_context->painter();
    painter.begin_target(target(), std::nullopt);
    // RGBA rows are a multiple of four bytes, so this alignment adds no padding: 3 pixels take 12
    // bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Row 0 of the framebuffer holds the top of what was drawn, as in a bitmap.
    glReadPixels(0, 0, pixel_width(), pixel_height(), GL_RGBA, GL_UNSIGNED_BYTE, bitmap.data());
    painter.end_target();
    return bitmap;
}

void RenderTexture::release()
{
    if (m_context && m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
    // Zero makes later passes and reads throw, and keeps the destructor from deleting the name
    // again.
    m_framebuffer = 0;
    Texture::release();
}

void RenderTexture::lose()
{
    Texture::lose();
    // Forgotten, not deleted: the name died with its context, and in a new one the same number may
    // belong to another framebuffer.
    m_framebuffer = 0;
}

void RenderTexture::restore()
{
    if (released())
        return;
    m_name = make_gl_texture(nullptr);
    make_framebuffer();
    clear();
}

void RenderTexture::after_restore()
{
    if (m_restore_callback)
        m_restore_callback();
}

}
