#pragma once

#include "platform/codec/Bitmap.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

struct WebPAnimDecoder;

namespace vx {

// The frames of a WebP file, still or animated, one after another as libwebp's animation decoder
// composes them: straight RGBA over the whole canvas. The bytes must outlive the decoder.
class WebpDecoder {
public:
    struct Frame {
        // width × height × 4 bytes, valid until the next call of next().
        std::uint8_t const* rgba;
        // When the frame ends, from the start of the animation.
        int end_milliseconds;
    };

    // Throws MediaError when the bytes are no WebP picture.
    explicit WebpDecoder(std::span<std::uint8_t const> bytes);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int frame_count() const { return m_frame_count; }
    // None after the last frame; throws MediaError for a frame that cannot be decoded.
    std::optional<Frame> next();

    static Bitmap first_frame(std::span<std::uint8_t const> bytes);

private:
    struct DecoderFree {
        void operator()(WebPAnimDecoder* decoder) const;
    };

    std::unique_ptr<WebPAnimDecoder, DecoderFree> m_decoder;
    int m_width { 0 };
    int m_height { 0 };
    int m_frame_count { 0 };
    int m_decoded { 0 };
};

}
