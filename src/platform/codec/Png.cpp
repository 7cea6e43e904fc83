/*
 * Turns bitmaps into PNG bytes and back with libpng's simplified interface, all in memory. Both
 * directions pass through a buffer of straight RGBA, and libpng's failures are thrown as
 * CodecError with its own message.
 */
#include "platform/codec/Png.h"

#include <png.h>

#include <string>

namespace vx {

namespace {

// Frees what libpng has attached to the image on each way out, the throws included.
struct ImageGuard {
    png_image* image;
    ~ImageGuard() { png_image_free(image); }
};

}

std::vector<std::uint8_t> Png::encode(Bitmap const& bitmap)
{
    if (bitmap.empty())
        throw CodecError("PNG: cannot encode an empty bitmap");
    // PNG keeps straight alpha; the bitmap keeps premultiplied.
    auto straight = bitmap.straight_rgba();
    // libpng wants the structure zeroed and its version set before the first call.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width());
    image.height = static_cast<png_uint_32>(bitmap.height());
    image.format = PNG_FORMAT_RGBA;
    ImageGuard guard { &image };
    png_alloc_size_t size = 0;
    // This pass only measures the output. It is a macro that takes image and size by name, hence
    // no "&".
    if (!png_image_write_get_memory_size(image, size, 0, straight.data(), bitmap.stride(), nullptr))
        throw CodecError(std::string("PNG: encoding failed: ") + image.message);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, straight.data(), bitmap.stride(), nullptr))
        throw CodecError(std::string("PNG: encoding failed: ") + image.message);
    // The second call sets size to the bytes really written, so the buffer is cut to that.
    out.resize(size);
    return out;
}

Bitmap Png::decode(std::span<std::uint8_t const> bytes)
{
    return decode(bytes, Bitmap::MAX_SIDE);
}

Bitmap Png::decode(std::span<std::uint8_t const> bytes, int max_side)
{
    if (bytes.empty())
        throw CodecError("PNG: no data");
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    ImageGuard guard { &image };
    // Only the header is read here, which is enough to check the sides before the pixel buffer is
    // allocated. libpng goes on reading from bytes in the finishing call.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw CodecError(std::string("PNG: damaged header: ") + image.message);
    if (image.width > static_cast<png_uint_32>(max_side) || image.height > static_cast<png_uint_32>(max_side))
        throw CodecError("PNG: size " + std::to_string(image.width) + " x " + std::to_string(image.height)
            + " is over the limit of " + std::to_string(max_side));
    // Eight-bit formats of the simplified reader come as sRGB with straight alpha.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> straight(static_cast<std::size_t>(image.width) * image.height * 4);
    // The background may be null because the output keeps its alpha, and the colour map because
    // the format has none. The positive stride means rows from top to bottom.
    if (!png_image_finish_read(&image, nullptr, straight.data(), static_cast<png_int_32>(image.width * 4), nullptr))
        throw CodecError(std::string("PNG: damaged data: ") + image.message);
    return Bitmap::from_straight_rgba(static_cast<int>(image.width), static_cast<int>(image.height), straight.data());
}

}
