/*
 * Uploads the bitmap a function produces and keeps the function, so that restore() can call it
 * again in a new GL context. Both create() forms check their input and end in the private
 * constructor; release() gives the function up for good.
 */
#include "platform/gfx/GeneratedTexture.h"

#include "platform/core/Log.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace vx {

std::shared_ptr<GeneratedTexture> GeneratedTexture::create(Generator generator, float scale)
{
    if (!generator)
        throw std::invalid_argument("GeneratedTexture::create: no generator");
    Bitmap first = generator();
    return create(first, std::move(generator), scale);
}

std::shared_ptr<GeneratedTexture> GeneratedTexture::create(Bitmap const& first, Generator generator, float scale)
{
    if (!generator)
        throw std::invalid_argument("GeneratedTexture::create: no generator");
    if (first.empty())
        throw std::invalid_argument("GeneratedTexture::create: the first bitmap is empty");
    return std::shared_ptr<GeneratedTexture>(new GeneratedTexture(first, std::move(generator), scale));
}

GeneratedTexture::GeneratedTexture(Bitmap const& first, Generator generator, float scale)
    : Texture(first.width(), first.height(), scale)
    , m_generator(std::move(generator))
{
    // Worked out from the first bitmap only; restore() leaves it as it is.
    set_opaque(first);
    m_name = make_gl_texture(first.data());
}

void GeneratedTexture::release()
{
    // Frees whatever the function captured. After this restore() has to stop at its released()
    // check, because calling an empty std::function throws.
    m_generator = nullptr;
    Texture::release();
}

void GeneratedTexture::restore()
{
    if (released())
        return;
    Bitmap pixels;
    try {
        pixels = m_generator();
    } catch (std::exception const& error) {
        // The bitmap keeps its default size here, so the size check below also handles a generator
        // that threw.
        Log::error(std::string("GeneratedTexture: making the pixels again failed: ") + error.what());
    }
    if (pixels.width() != pixel_width() || pixels.height() != pixel_height()) {
        Log::error("GeneratedTexture: the pixels made again are " + std::to_string(pixels.width()) + " x "
            + std::to_string(pixels.height()) + " instead of " + std::to_string(pixel_width()) + " x "
            + std::to_string(pixel_height()) + "; the texture stays empty");
        m_name = make_gl_texture(nullptr);
        return;
    }
    m_name = make_gl_texture(pixels.data());
}

}
