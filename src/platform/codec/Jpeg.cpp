/*
 * Converts between Bitmap and JPEG bytes through libjpeg. The public methods own the libjpeg
 * structs, buffers and bitmaps, while small helpers make the calls that can fail. A failure
 * formats its message into the shared ErrorManager and jumps back into the running helper, which
 * returns false; the public method then throws CodecError with that text. Decoding goes header,
 * size check, bitmap, pixels, in that order.
 */
#include "platform/codec/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

namespace vx {

namespace {

// libjpeg reports errors by a callback that must not return; it jumps back to the setjmp
// of the function that made the failing call. Those functions hold only plain C data, so
// the jump skips no destructor.
struct ErrorManager {
    // Must stay the first member: on_error casts the jpeg_error_mgr pointer that libjpeg holds
    // back to the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void on_error(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    // The text is formatted before the jump, while info still holds the error code and its
    // parameters.
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// A warning means damaged data (a premature end, bad Huffman codes): refuse it rather
// than hand back a picture with grey holes.
void on_message(j_common_ptr info, int level)
{
    // Warnings have a negative level; trace messages, at 0 and up, are dropped.
    if (level < 0)
        on_error(info);
}

void install(ErrorManager& errors)
{
    // This fills in the whole table of callbacks, so the two replacements have to come after it.
    jpeg_std_error(&errors.base);
    errors.base.error_exit = on_error;
    errors.base.emit_message = on_message;
    errors.message[0] = '\0';
}

bool compress(jpeg_compress_struct* info, ErrorManager* errors, Bitmap const* bitmap, int quality,
    unsigned char** buffer, unsigned long* size)
{
    // The jump target is valid only while this function runs, so each helper that calls libjpeg
    // sets its own.
    if (setjmp(errors->jump))
        return false;
    jpeg_create_compress(info);
    jpeg_mem_dest(info, buffer, size);
    info->image_width = static_cast<JDIMENSION>(bitmap->width());
    info->image_height = static_cast<JDIMENSION>(bitmap->height());
    // Premultiplied colour is the colour over black; the fourth byte is skipped.
    info->input_components = 4;
    info->in_color_space = JCS_EXT_RGBX;
    // The defaults depend on in_color_space and include a quality, so this goes after the colour
    // space and before jpeg_set_quality.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        // libjpeg's row type is not const, but compression only reads the row.
        auto* row = const_cast<JSAMPLE*>(bitmap->row(static_cast<int>(info->next_scanline)));
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

bool read_header(jpeg_decompress_struct* info, ErrorManager* errors, std::span<std::uint8_t const> bytes)
{
    if (setjmp(errors->jump))
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(info, TRUE);
    // A libjpeg-turbo extension that yields four bytes a pixel with the last set to 255, matching
    // an opaque Bitmap.
    info->out_color_space = JCS_EXT_RGBA;
    return true;
}

bool read_pixels(jpeg_decompress_struct* info, ErrorManager* errors, Bitmap* bitmap)
{
    if (setjmp(errors->jump))
        return false;
    jpeg_start_decompress(info);
    // jpeg_read_scanlines advances output_scanline. No scaling is requested, so output_height
    // equals the header's height and the rows fit the bitmap.
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = bitmap->row(static_cast<int>(info->output_scanline));
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

}

std::vector<std::uint8_t> Jpeg::encode(Bitmap const& bitmap, int quality)
{
    if (quality < 1 || quality > 100)
        throw CodecError("JPEG: quality " + std::to_string(quality) + " is outside 1..100");
    if (bitmap.empty())
        throw CodecError("JPEG: cannot encode an empty bitmap");
    // Zeroed, so that jpeg_destroy_compress finds a null memory manager if creation itself fails.
    jpeg_compress_struct info {};
    ErrorManager errors {};
    install(errors);
    info.err = &errors.base;
    // Starting from null makes jpeg_mem_dest allocate the buffer with malloc, which is why it is
    // released with free and not delete.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool ok = compress(&info, &errors, &bitmap, quality, &buffer, &size);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> out;
    if (ok)
        out.assign(buffer, buffer + size);
    std::free(buffer);
    if (!ok)
        throw CodecError(std::string("JPEG: encoding failed: ") + errors.message);
    return out;
}

Bitmap Jpeg::decode(std::span<std::uint8_t const> bytes)
{
    return decode(bytes, Bitmap::MAX_SIDE);
}

Bitmap Jpeg::decode(std::span<std::uint8_t const> bytes, int max_side)
{
    if (bytes.empty())
        throw CodecError("JPEG: no data");
    jpeg_decompress_struct info {};
    ErrorManager errors {};
    install(errors);
    info.err = &errors.base;
    // Releases the decoder on every way out, including the throws below. It lives here and not in
    // the helpers because a longjmp must not skip a destructor.
    struct Destroy {
        jpeg_decompress_struct* info;
        ~Destroy() { jpeg_destroy_decompress(info); }
    } destroy { &info };

    if (!read_header(&info, &errors, bytes))
        throw CodecError(std::string("JPEG: damaged header: ") + errors.message);
    auto width = info.image_width;
    auto height = info.image_height;
    // The sides come from the file, so they are checked before they decide how much the Bitmap
    // allocates.
    if (width > static_cast<JDIMENSION>(max_side) || height > static_cast<JDIMENSION>(max_side))
        throw CodecError("JPEG: size " + std::to_string(width) + " x " + std::to_string(height)
            + " is over the limit of " + std::to_string(max_side));
    Bitmap bitmap(static_cast<int>(width), static_cast<int>(height));
    if (!read_pixels(&info, &errors, &bitmap))
        throw CodecError(std::string("JPEG: damaged data: ") + errors.message);
    return bitmap;
}

}
