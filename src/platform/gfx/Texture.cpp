/*
 * Uploads RGBA pixels as a GL texture and follows the graphics context through loss and return.
 * Construction registers the texture with the current context; after a loss the name is dropped,
 * and restoring uploads the kept bitmap again under a new one. The context pointer doubles as the
 * sign that GL calls and unregistering are still due, so release and detach clear it.
 */
#include "platform/gfx/Texture.h"

#include "platform/gfx/GraphicsContext.h"

#include <GLES2/gl2.h>

#include <stdexcept>
#include <string>

namespace vx {

// Shared by all textures and raised before each use, so the first version given out is 1 and 0
// means no content yet.
std::uint64_t Texture::s_content_versions = 0;

std::shared_ptr<Texture> Texture::from_bitmap(Bitmap bitmap, float scale)
{
    if (bitmap.empty())
        throw std::invalid_argument("Texture::from_bitmap: the bitmap is empty (" + std::to_string(bitmap.width())
            + " x " + std::to_string(bitmap.height()) + ")");
    std::shared_ptr<Texture> texture(new Texture(std::move(bitmap), scale));
    return texture;
}

Texture::Texture(int pixel_width, int pixel_height, float scale)
    : m_context(&GraphicsContext::current())
    , m_pixel_width(pixel_width)
    , m_pixel_height(pixel_height)
    , m_scale(scale)
{
    // Written as a negation so that NaN is refused as well. Throwing before add_resource means the
    // context never holds a pointer to a texture that failed to construct.
    if (!(scale > 0))
        throw std::invalid_argument("Texture: scale " + std::to_string(scale) + " is not positive");
    m_context->add_resource(this);
}

Texture::Texture(Bitmap bitmap, float scale)
    : Texture(bitmap.width(), bitmap.height(), scale)
{
    m_source = std::move(bitmap);
    set_opaque(m_source);
    m_name = make_gl_texture(m_source.data());
}

// Looks at the fourth byte of each pixel, the alpha. The first value below 0xFF ends both loops,
// the outer one through its condition.
void Texture::set_opaque(Bitmap const& pixels)
{
    m_opaque = true;
    for (int y = 0; y < pixels.height() && m_opaque; ++y) {
        std::uint8_t const* row = pixels.row(y);
        for (int x = 0; x < pixels.width(); ++x)
            if (row[x * 4 + 3] != 0xFF) {
                m_opaque = false;
                break;
            }
    }
}

Texture::~Texture()
{
    if (m_context) {
        if (m_name)
            glDeleteTextures(1, &m_name);
        m_context->remove_resource(this);
    }
}

unsigned Texture::make_gl_texture(void const* pixels)
{
    // Takes a new version even for null pixels, because the storage is new either way.
    mark_content_changed();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_pixel_width, m_pixel_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (pixels && m_context)
        m_context->uploaded();
    return name;
}

void Texture::release()
{
    if (m_released)
        return;
    // Later calls return early, and with the context pointer cleared below the destructor has
    // nothing left to delete or unregister.
    m_released = true;
    m_source = Bitmap();
    if (m_context) {
        if (m_name)
            glDeleteTextures(1, &m_name);
        m_context->remove_resource(this);
        m_context = nullptr;
    }
    m_name = 0;
}

void Texture::lose()
{
    // No glDeleteTextures here: the name went with the lost context. The texture stays registered,
    // so restore can follow.
    m_name = 0;
}

void Texture::restore()
{
    if (!m_released)
        m_name = make_gl_texture(m_source.data());
}

void Texture::detach()
{
    // From here on neither release nor the destructor touches GL or the context.
    m_name = 0;
    m_context = nullptr;
}

}
