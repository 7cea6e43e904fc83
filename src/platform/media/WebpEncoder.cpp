/*
 * Encodes one picture or a clip as lossy WebP in memory and, when there is a description, adds it
 * in a second pass. Both entry points share the quality settings, the import of a bitmap into
 * libwebp's picture and that last pass, which takes the finished file apart and assembles it again
 * with an XMP chunk. Memory from libwebp is held by guards, since a throw can leave at nearly
 * every step.
 */
#include "platform/media/WebpEncoder.h"

#include "platform/media/MediaError.h"
#include "platform/media/Xmp.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

namespace vx {

namespace {

// The preset fills the whole structure, so the fields set after it override its choices and must
// stay below it.
WebPConfig config(int quality)
{
    WebPConfig config;
    if (!WebPConfigPreset(&config, WEBP_PRESET_DRAWING, static_cast<float>(quality)))
        throw MediaError("WebP: libwebp's version does not match its headers");
    config.alpha_quality = 100;
    // Stickers are flat art well under their byte limits: a quick method loses little.
    config.method = 2;
    // Lets libwebp change the colour under fully transparent pixels, which cannot be seen, for a
    // smaller file.
    config.exact = 0;
    config.thread_level = 1;
    return config;
}

// Ties the picture's pixel memory to a scope, so that it is freed when an import or an encoding
// throws.
struct PictureGuard {
    WebPPicture picture {};
    PictureGuard()
    {
        if (!WebPPictureInit(&picture))
            throw MediaError("WebP: libwebp's version does not match its headers");
    }
    ~PictureGuard() { WebPPictureFree(&picture); }
};

void import(WebPPicture& picture, Bitmap const& bitmap)
{
    // Selects the ARGB buffer for the import. This and the size have to be set first, because the
    // import allocates and reads by them.
    picture.use_argb = 1;
    picture.width = bitmap.width();
    picture.height = bitmap.height();
    // libwebp expects colour that is not multiplied by alpha.
    auto straight = bitmap.straight_rgba();
    if (!WebPPictureImportRGBA(&picture, straight.data(), bitmap.stride()))
        throw MediaError("WebP: out of memory for a picture of " + std::to_string(bitmap.width()) + " x "
            + std::to_string(bitmap.height()));
}

// The bitstream with the description's XMP chunk added.
std::vector<std::uint8_t> with_description(WebPData const& data, std::string const& description)
{
    if (description.empty())
        return { data.bytes, data.bytes + data.size };
    // The 1 asks the mux to copy the bitstream, so it does not depend on the caller's memory.
    std::unique_ptr<WebPMux, void (*)(WebPMux*)> mux(WebPMuxCreate(&data, 1), WebPMuxDelete);
    if (!mux)
        throw MediaError("WebP: the encoder's output could not be read back for its metadata");
    auto packet = Xmp::description_packet(description);
    WebPData xmp { reinterpret_cast<std::uint8_t const*>(packet.data()), packet.size() };
    if (WebPMuxSetChunk(mux.get(), "XMP ", &xmp, 1) != WEBP_MUX_OK)
        throw MediaError("WebP: cannot add the description");
    WebPData out;
    WebPDataInit(&out);
    if (WebPMuxAssemble(mux.get(), &out) != WEBP_MUX_OK)
        throw MediaError("WebP: cannot assemble the file with its description");
    std::vector<std::uint8_t> bytes(out.bytes, out.bytes + out.size);
    // The assembled file was allocated by libwebp and must be released by it; the vector above
    // already holds a copy.
    WebPDataClear(&out);
    return bytes;
}

}

std::vector<std::uint8_t> WebpEncoder::still(Bitmap const& picture, int quality, std::string const& description)
{
    if (picture.empty())
        throw MediaError("WebP: cannot encode an empty picture");
    auto settings = config(quality);
    PictureGuard guard;
    import(guard.picture, picture);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    guard.picture.writer = WebPMemoryWrite;
    guard.picture.custom_ptr = &writer;
    bool done = WebPEncode(&settings, &guard.picture) != 0;
    // Takes over the written bytes before the result is looked at, so they are freed on failure
    // too, and after with_description has copied them on success.
    std::unique_ptr<WebPMemoryWriter, void (*)(WebPMemoryWriter*)> owned(&writer, WebPMemoryWriterClear);
    if (!done)
        throw MediaError("WebP: encoding failed (libwebp error " + std::to_string(guard.picture.error_code) + ")");
    return with_description(WebPData { writer.mem, writer.size }, description);
}

// The first frame sets the canvas size, and a later frame of another size is refused by its index.
// Each frame is added with its start time, and the end of the last one is given by a closing call.
std::vector<std::uint8_t> WebpEncoder::animated(Clip const& clip, int quality, std::string const& description)
{
    if (clip.frames.empty())
        throw MediaError("WebP: cannot encode an animation without frames");
    int width = clip.frames.front().width();
    int height = clip.frames.front().height();
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options))
        throw MediaError("WebP: libwebp's version does not match its headers");
    // A loop count of 0 means without end.
    options.anim_params.loop_count = 0;
    options.anim_params.bgcolor = 0x00000000;
    options.allow_mixed = 0;
    std::unique_ptr<WebPAnimEncoder, void (*)(WebPAnimEncoder*)> encoder(
        WebPAnimEncoderNew(width, height, &options), WebPAnimEncoderDelete);
    if (!encoder)
        throw MediaError(
            "WebP: cannot start an animation of " + std::to_string(width) + " x " + std::to_string(height));
    auto settings = config(quality);
    // Lower effort per frame: an animation has up to a few hundred of them.
    settings.method = 1;
    int timestamp = 0;
    for (std::size_t i = 0; i < clip.frames.size(); ++i) {
        auto const& frame = clip.frames[i];
        if (frame.width() != width || frame.height() != height)
            throw MediaError("WebP: frame " + std::to_string(i) + " is not " + std::to_string(width) + " x "
                + std::to_string(height));
        // Made anew in each round, so a frame's pixels are freed before the next is imported.
        PictureGuard guard;
        import(guard.picture, frame);
        if (!WebPAnimEncoderAdd(encoder.get(), &guard.picture, timestamp, &settings))
            throw MediaError("WebP: frame " + std::to_string(i) + ": " + WebPAnimEncoderGetError(encoder.get()));
        // Worked out from the frame's index instead of adding a rounded step, so the error does
        // not pile up: at 30 frames a second the times are 33, 66 and 100, where adding 33 would
        // reach only 99.
        timestamp = static_cast<int>((i + 1) * 1000 / static_cast<std::size_t>(clip.frames_per_second));
    }
    // A null picture ends the animation. Its timestamp is the end of the last frame, which would
    // otherwise have no duration given.
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr))
        throw MediaError(std::string("WebP: ") + WebPAnimEncoderGetError(encoder.get()));
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder.get(), &data))
        throw MediaError(std::string("WebP: ") + WebPAnimEncoderGetError(encoder.get()));
    std::unique_ptr<WebPData, void (*)(WebPData*)> owned(&data, WebPDataClear);
    return with_description(data, description);
}

}
