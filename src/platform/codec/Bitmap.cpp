/*
 * Converts pixels between the premultiplied form a bitmap holds and straight alpha, and reads and
 * writes single pixels as packed numbers. The constructor fixes the size of the buffer, and the
 * pixel methods reach it through row(), so x and y must lie inside the bitmap.
 */
#include "platform/codec/Bitmap.h"

#include <stdexcept>
#include <string>

namespace vx {

namespace {

std::uint8_t unpremultiply(std::uint8_t colour, std::uint8_t alpha)
{
    if (alpha == 0)
        return 0;
    // Half of alpha is added to round to the nearest: colour 50 at alpha 100 gives 12800 / 100 =
    // 128. A colour above its alpha would pass 255, as 200 at alpha 100 gives 510, hence the
    // clamp.
    unsigned straight = (colour * 255u + alpha / 2u) / alpha;
    return static_cast<std::uint8_t>(straight > 255 ? 255 : straight);
}

std::uint8_t premultiply(std::uint8_t colour, std::uint8_t alpha)
{
    // Rounds to the nearest, so 128 at alpha 100 gives 12927 / 255 = 50. The result is never above
    // alpha.
    return static_cast<std::uint8_t>((colour * alpha + 127u) / 255u);
}

}

Bitmap::Bitmap(int width, int height)
    : m_width(width)
    , m_height(height)
{
    if (width < 0 || height < 0 || width > MAX_SIDE || height > MAX_SIDE)
        throw std::invalid_argument(
            "Bitmap: size " + std::to_string(width) + " x " + std::to_string(height) + " out of range");
    m_pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
}

std::uint32_t Bitmap::pixel(int x, int y) const
{
    auto const* p = row(y) + x * 4;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

void Bitmap::set_pixel(int x, int y, std::uint32_t rgba)
{
    auto* p = row(y) + x * 4;
    p[0] = static_cast<std::uint8_t>(rgba >> 24);
    p[1] = static_cast<std::uint8_t>(rgba >> 16);
    p[2] = static_cast<std::uint8_t>(rgba >> 8);
    p[3] = static_cast<std::uint8_t>(rgba);
}

void Bitmap::fill(std::uint32_t rgba)
{
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            set_pixel(x, y, rgba);
}

std::vector<std::uint8_t> Bitmap::straight_rgba() const
{
    // Works on a copy, four bytes at a time. Pixels with alpha 0 come out black, since their
    // colour cannot be recovered.
    std::vector<std::uint8_t> straight(m_pixels);
    for (std::size_t i = 0; i < straight.size(); i += 4) {
        auto alpha = straight[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            straight[i + c] = unpremultiply(straight[i + c], alpha);
    }
    return straight;
}

Bitmap Bitmap::from_straight_rgba(int width, int height, std::uint8_t const* pixels)
{
    Bitmap bitmap(width, height);
    for (std::size_t i = 0; i < bitmap.m_pixels.size(); i += 4) {
        auto alpha = pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            bitmap.m_pixels[i + c] = premultiply(pixels[i + c], alpha);
        bitmap.m_pixels[i + 3] = alpha;
    }
    return bitmap;
}

}
