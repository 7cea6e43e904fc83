#pragma once

#include <cstdint>
#include <vector>

namespace vx {

// A picture in memory: 8-bit RGBA, premultiplied alpha, bytes in R, G, B, A order,
// rows top to bottom with no padding. Every layer that makes or reads pixels uses this form.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    int stride() const { return m_width * 4; }

    std::uint8_t* data() { return m_pixels.data(); }
    std::uint8_t const* data() const { return m_pixels.data(); }
    std::uint8_t* row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * stride(); }
    std::uint8_t const* row(int y) const { return m_pixels.data() + static_cast<std::size_t>(y) * stride(); }

    // Packed as 0xRRGGBBAA.
    std::uint32_t pixel(int x, int y) const;
    void set_pixel(int x, int y, std::uint32_t rgba);
    void fill(std::uint32_t rgba);

    bool operator==(Bitmap const&) const = default;

    // The pixels with straight (not premultiplied) alpha, as most file formats keep them.
    std::vector<std::uint8_t> straight_rgba() const;
    // A bitmap from straight RGBA rows of width × 4 bytes.
    static Bitmap from_straight_rgba(int width, int height, std::uint8_t const* pixels);

    // Largest width or height any bitmap may have; larger requests are refused.
    static constexpr int MAX_SIDE = 16384;

private:
    int m_width { 0 };
    int m_height { 0 };
    std::vector<std::uint8_t> m_pixels;
};

}
