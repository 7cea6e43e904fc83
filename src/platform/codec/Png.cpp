/*
 * Converts between Bitmap and PNG bytes through libpng's simplified API. The main work around the
 * library calls is alpha: encoding divides it out of a copy of the pixels, and decoding multiplies
 * it into the bitmap in place. Library failures come back as a zero result with a text in
 * image.message, which is rethrown as CodecError.
 */
#include "platform/codec/Png.h"

#include <png.h>

#include <string>

namespace vx {

namespace {

// PNG keeps straight alpha; the bitmap keeps premultiplied.
std::uint8_t unpremultiply(std::uint8_t colour, std::uint8_t alpha)
{
    // Avoids a division by zero; a fully transparent pixel has no colour to recover.
    if (alpha == 0)
        return 0;
    // Adding half of alpha rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128 =
    // 128.
    unsigned straight = (colour * 255u + alpha / 2u) / alpha;
    // A colour above its alpha would pass 255 and wrap in the cast: 200 at alpha 100 gives 510,
    // held to 255.
    return static_cast<std::uint8_t>(straight > 255 ? 255 : straight);
}

std::uint8_t premultiply(std::uint8_t colour, std::uint8_t alpha)
{
    // The reverse, also rounded: 128 at alpha 128 gives (16384 + 127) / 255 = 64.
    return static_cast<std::uint8_t>((colour * alpha + 127u) / 255u);
}

// Frees what libpng hangs on the image, also when an exception leaves between the start and the
// end of a read. png_image_free does nothing if that is already gone.
struct ImageGuard {
    png_image* image;
    ~ImageGuard() { png_image_free(image); }
};

}

std::vector<std::uint8_t> Png::encode(Bitmap const& bitmap)
{
    if (bitmap.empty())
        throw CodecError("PNG: cannot encode an empty bitmap");
    // The bitmap is const, so the alpha is divided out of a copy.
    std::vector<std::uint8_t> straight(
        bitmap.data(), bitmap.data() + static_cast<std::size_t>(bitmap.stride()) * bitmap.height());
    for (std::size_t i = 0; i < straight.size(); i += 4) {
        auto alpha = straight[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            straight[i + c] = unpremultiply(straight[i + c], alpha);
    }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width());
    image.height = static_cast<png_uint_32>(bitmap.height());
    image.format = PNG_FORMAT_RGBA;
    ImageGuard guard { &image };
    png_alloc_size_t size = 0;
    // A macro that takes the image and size themselves, not pointers. It runs the encoder without
    // storing output, just to learn the size, so the image is compressed twice.
    if (!png_image_write_get_memory_size(image, size, 0, straight.data(), bitmap.stride(), nullptr))
        throw CodecError(std::string("PNG: encoding failed: ") + image.message);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, straight.data(), bitmap.stride(), nullptr))
        throw CodecError(std::string("PNG: encoding failed: ") + image.message);
    // The second call writes the number of bytes used back into size.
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
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw CodecError(std::string("PNG: damaged header: ") + image.message);
    // Only the header has been read here, so an oversized image is refused before the Bitmap is
    // allocated.
    if (image.width > static_cast<png_uint_32>(max_side) || image.height > static_cast<png_uint_32>(max_side))
        throw CodecError("PNG: size " + std::to_string(image.width) + " x " + std::to_string(image.height)
            + " is over the limit of " + std::to_string(max_side));
    // Eight-bit formats of the simplified reader come as sRGB with straight alpha.
    image.format = PNG_FORMAT_RGBA;
    Bitmap bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
    // libpng counts the row stride in components, which equals bytes for eight-bit samples.
    if (!png_image_finish_read(&image, nullptr, bitmap.data(), bitmap.stride(), nullptr))
        throw CodecError(std::string("PNG: damaged data: ") + image.message);
    auto* pixels = bitmap.data();
    auto count = static_cast<std::size_t>(bitmap.stride()) * bitmap.height();
    // Four bytes a pixel, alpha last; alpha itself stays unchanged.
    for (std::size_t i = 0; i < count; i += 4) {
        auto alpha = pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            pixels[i + c] = premultiply(pixels[i + c], alpha);
    }
    return bitmap;
}

}
