/*
 * Wraps libwebp's animation decoder, which also takes a still picture, as an animation of one
 * frame. The constructor opens the bytes and notes the canvas size and frame count; each call of
 * next then moves one frame forward, with no way back.
 */
#include "platform/media/WebpDecoder.h"

#include "platform/media/MediaError.h"

#include <webp/demux.h>

#include <string>

namespace vx {

void WebpDecoder::DecoderFree::operator()(WebPAnimDecoder* decoder) const
{
    WebPAnimDecoderDelete(decoder);
}

WebpDecoder::WebpDecoder(std::span<std::uint8_t const> bytes)
{
    WebPData data { bytes.data(), bytes.size() };
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    m_decoder.reset(WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    if (!m_decoder || !WebPAnimDecoderGetInfo(m_decoder.get(), &info))
        throw MediaError("WebP: the file cannot be decoded");
    // The canvas, not the rectangle a single frame may cover: composed frames have this size.
    m_width = static_cast<int>(info.canvas_width);
    m_height = static_cast<int>(info.canvas_height);
    m_frame_count = static_cast<int>(info.frame_count);
}

std::optional<WebpDecoder::Frame> WebpDecoder::next()
{
    if (!WebPAnimDecoderHasMoreFrames(m_decoder.get()))
        return std::nullopt;
    std::uint8_t* pixels = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(m_decoder.get(), &pixels, &timestamp))
        throw MediaError("WebP: frame " + std::to_string(m_decoded) + " cannot be decoded");
    // Counted only after a success, so the error above names the failing frame counting from 0.
    ++m_decoded;
    // The pixels belong to the decoder, which reuses the buffer for the next frame.
    return Frame { pixels, timestamp };
}

Bitmap WebpDecoder::first_frame(std::span<std::uint8_t const> bytes)
{
    WebpDecoder decoder(bytes);
    auto frame = decoder.next();
    if (!frame)
        throw MediaError("WebP: the file has no frame");
    return Bitmap::from_straight_rgba(decoder.width(), decoder.height(), frame->rgba);
}

}
