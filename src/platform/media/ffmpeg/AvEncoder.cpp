/*
 * Encodes a clip in memory through FFmpeg. The kind and level choose a codec, a container and a
 * pixel layout; the frames are converted to that layout, sent to the codec one by one, and the
 * packets that come out go to the muxer, which writes into a growing byte vector. A single PNG
 * takes a shorter way: its one packet is already a whole file, so no muxer is made. The order is
 * fixed: the codec is opened before the muxer copies its parameters, the header precedes the
 * packets, and the codec is emptied before the trailer.
 */
#include "platform/media/ffmpeg/AvEncoder.h"

#include "platform/media/MediaError.h"
#include "platform/media/ffmpeg/AvStatus.h"
#include "platform/media/ffmpeg/PaletteFilter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <memory>

namespace vx {

namespace {

constexpr int IO_BUFFER = 1 << 16;

void check(int status, std::string const& step)
{
    AvStatus::check(status, "FFmpeg: " + step);
}

// A seekable file in memory, so the muxers can go back and fill in sizes and durations.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    std::int64_t position { 0 };

    // Overwrites what lies under the position and grows the file only past its end: 20 bytes
    // written at 90 in a file of 100 make it 110 long.
    static int write(void* opaque, std::uint8_t* data, int size)
    {
        auto& file = *static_cast<MemoryFile*>(opaque);
        auto end = static_cast<std::size_t>(file.position) + static_cast<std::size_t>(size);
        if (end > file.bytes.size())
            file.bytes.resize(end);
        std::memcpy(file.bytes.data() + file.position, data, static_cast<std::size_t>(size));
        file.position += size;
        return size;
    }

    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        auto& file = *static_cast<MemoryFile*>(opaque);
        auto size = static_cast<std::int64_t>(file.bytes.size());
        // A question for the size, not a move: the position stays as it was.
        if (whence & AVSEEK_SIZE)
            return size;
        // The flag may be mixed into whence and would spoil the comparisons below.
        whence &= ~AVSEEK_FORCE;
        std::int64_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? file.position + offset : size + offset;
        if (target < 0)
            return AVERROR(EINVAL);
        // May lie past the end; the next write then grows the file, and resize fills the gap with
        // zeros.
        file.position = target;
        return target;
    }
};

struct Target {
    char const* codec;
    char const* muxer;
    AVPixelFormat pixels;
};

// The level picks the layout only for APNG: 0 keeps full RGBA, anything else goes through a
// palette. GIF and PNG are always palette pictures, and WebM always has an alpha plane.
Target target_of(AvEncoder::Kind kind, int level)
{
    switch (kind) {
    case AvEncoder::Kind::WEBM:
        return { "libvpx-vp9", "webm", AV_PIX_FMT_YUVA420P };
    case AvEncoder::Kind::APNG:
        return { "apng", "apng", level == 0 ? AV_PIX_FMT_RGBA : AV_PIX_FMT_PAL8 };
    case AvEncoder::Kind::GIF:
        return { "gif", "gif", AV_PIX_FMT_PAL8 };
    case AvEncoder::Kind::PNG:
        return { "png", nullptr, AV_PIX_FMT_PAL8 };
    }
    throw MediaError("FFmpeg: unknown kind of file");
}

struct CodecFree {
    // FFmpeg's function takes the address of a pointer in order to clear it; here it clears the
    // parameter, a copy.
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScaleFree {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

// The muxer with its in-memory file; it frees what it made however the encoding ends.
class Muxer {
public:
    Muxer(char const* name, AVCodecContext const& codec, std::string const& description)
    {
        check(avformat_alloc_output_context2(&m_format, nullptr, name, nullptr), std::string("muxer ") + name);
        auto* buffer = static_cast<unsigned char*>(av_malloc(IO_BUFFER));
        // The 1 opens the context for writing, so it needs no read function. It keeps the address
        // of m_file, which is why a Muxer must not be copied.
        m_io = avio_alloc_context(buffer, IO_BUFFER, 1, &m_file, nullptr, &MemoryFile::write, &MemoryFile::seek);
        if (!m_io) {
            // Until the context exists nobody else owns the buffer.
            av_free(buffer);
            throw MediaError("FFmpeg: out of memory for the output");
        }
        m_format->pb = m_io;
        // Tells libavformat that the I/O context is the caller's, to be closed and freed by the
        // caller.
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
        m_stream = avformat_new_stream(m_format, nullptr);
        if (!m_stream)
            throw MediaError("FFmpeg: cannot add a stream");
        check(avcodec_parameters_from_context(m_stream->codecpar, &codec), "stream parameters");
        // Only a wish: the muxer may choose another time base when it writes the header, so write
        // converts every packet.
        m_stream->time_base = codec.time_base;
        // Tells players that the VP9 stream carries an alpha channel.
        if (codec.pix_fmt == AV_PIX_FMT_YUVA420P)
            av_dict_set(&m_stream->metadata, "alpha_mode", "1", 0);
        if (!description.empty())
            av_dict_set(&m_format->metadata, "DESCRIPTION", description.c_str(), 0);
    }
    ~Muxer()
    {
        // The buffer is freed through the context, not through the pointer first allocated,
        // because libavformat may have replaced it. Freeing the context does not free the buffer,
        // so this has to come first.
        if (m_io)
            av_freep(&m_io->buffer);
        avio_context_free(&m_io);
        avformat_free_context(m_format);
    }
    Muxer(Muxer const&) = delete;
    Muxer& operator=(Muxer const&) = delete;

    void start(AVCodecContext const& codec)
    {
        AVDictionary* options = nullptr;
        // Loop for ever; the last frame is shown as long as the others.
        av_dict_set(&options, "plays", "0", 0);
        av_dict_set(&options, "loop", "0", 0);
        auto final_delay = "1/" + std::to_string(codec.time_base.den);
        av_dict_set(&options, "final_delay", final_delay.c_str(), 0);
        int status = avformat_write_header(m_format, &options);
        // Freed before the check, which may throw.
        av_dict_free(&options);
        check(status, "file header");
    }
    void write(AVPacket& packet, AVCodecContext const& codec)
    {
        // Turns frame counts into the container's units: with a stream in milliseconds, packet 3
        // at 30 frames a second becomes 100.
        av_packet_rescale_ts(&packet, codec.time_base, m_stream->time_base);
        packet.stream_index = m_stream->index;
        check(av_interleaved_write_frame(m_format, &packet), "writing a frame");
    }
    std::vector<std::uint8_t> finish()
    {
        check(av_write_trailer(m_format), "file trailer");
        // Pushes out what is still in the I/O buffer; without it the end of the file could be
        // missing from the vector.
        avio_flush(m_io);
        // Moves the bytes out, so finish can be called once only, after the last write.
        return std::move(m_file.bytes);
    }

private:
    MemoryFile m_file;
    AVFormatContext* m_format { nullptr };
    AVIOContext* m_io { nullptr };
    AVStream* m_stream { nullptr };
};

std::unique_ptr<AVCodecContext, CodecFree> open_codec(Target const& target, Clip const& clip, int level)
{
    AVCodec const* codec = avcodec_find_encoder_by_name(target.codec);
    if (!codec)
        throw MediaError(std::string("FFmpeg: this libavcodec has no encoder \"") + target.codec + "\"");
    std::unique_ptr<AVCodecContext, CodecFree> context(avcodec_alloc_context3(codec));
    context->width = clip.frames.front().width();
    context->height = clip.frames.front().height();
    // One tick is one frame, which lets encode use the frame's index as its timestamp.
    context->time_base = AVRational { 1, clip.frames_per_second };
    context->framerate = AVRational { clip.frames_per_second, 1 };
    context->pix_fmt = target.pixels;
    context->thread_count = 2;
    if (target.pixels == AV_PIX_FMT_YUVA420P) {
        // With a bit rate of 0 the crf value alone steers the quality: libvpx's constant quality
        // mode, where a higher level means a smaller, coarser file.
        context->bit_rate = 0;
        // Key frames are large; so long a distance leaves a short clip with little more than the
        // first one.
        context->gop_size = 9999;
        av_opt_set_int(context->priv_data, "crf", level, 0);
        // A sticker is short and small: the real-time speed keeps it under a second on two cores.
        av_opt_set(context->priv_data, "deadline", "realtime", 0);
        av_opt_set_int(context->priv_data, "cpu-used", 8, 0);
        // Without look-ahead the encoder does not hold frames back, and the alternate reference
        // frames, which are built from later frames, are turned off with it.
        av_opt_set_int(context->priv_data, "lag-in-frames", 0, 0);
        av_opt_set_int(context->priv_data, "auto-alt-ref", 0, 0);
        av_opt_set_int(context->priv_data, "row-mt", 1, 0);
    }
    check(avcodec_open2(context.get(), codec, nullptr), std::string("opening ") + target.codec);
    return context;
}

// Each frame as the codec takes it.
std::vector<PaletteFilter::Frame> codec_frames(Clip const& clip, Target const& target, int level)
{
    if (target.pixels == AV_PIX_FMT_PAL8)
        return PaletteFilter::quantise(clip, level);
    int width = clip.frames.front().width();
    int height = clip.frames.front().height();
    std::unique_ptr<SwsContext, ScaleFree> scale(sws_getContext(
        width, height, AV_PIX_FMT_RGBA, width, height, target.pixels, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scale)
        throw MediaError("FFmpeg: cannot convert RGBA frames for the encoder");
    std::vector<PaletteFilter::Frame> frames;
    for (auto const& bitmap : clip.frames) {
        if (bitmap.width() != width || bitmap.height() != height)
            throw MediaError(
                "FFmpeg: the frames are not all " + std::to_string(width) + " x " + std::to_string(height));
        // Every picture gets a frame of its own, since all of them are kept until the encoding
        // begins.
        PaletteFilter::Frame frame(av_frame_alloc());
        frame->format = target.pixels;
        frame->width = width;
        frame->height = height;
        check(av_frame_get_buffer(frame.get(), 0), "frame buffer");
        // Held in a variable so that the pixels stay alive while sws_scale reads them through a
        // bare pointer.
        auto straight = bitmap.straight_rgba();
        std::uint8_t const* source[1] = { straight.data() };
        int source_stride[1] = { bitmap.stride() };
        sws_scale(scale.get(), source, source_stride, 0, height, frame->data, frame->linesize);
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::vector<std::uint8_t> single_picture(AVCodecContext& codec, AVFrame& frame)
{
    check(avcodec_send_frame(&codec, &frame), "encoding the picture");
    // A null frame tells the codec that no more input follows, so it gives out the packet even if
    // it was holding it back.
    check(avcodec_send_frame(&codec, nullptr), "finishing the picture");
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    check(avcodec_receive_packet(&codec, packet.get()), "the encoded picture");
    return { packet->data, packet->data + packet->size };
}

// Takes every packet that is ready. It returns when the codec wants another frame or, after the
// closing null frame, when it has nothing left; both are normal ends and not errors.
void drain(AVCodecContext& codec, Muxer& muxer)
{
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    while (true) {
        int status = avcodec_receive_packet(&codec, packet.get());
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return;
        check(status, "encoding");
        // One tick of the codec's time base, so one frame. It has to be set before write converts
        // the times.
        if (packet->duration == 0)
            packet->duration = 1;
        muxer.write(*packet, codec);
        av_packet_unref(packet.get());
    }
}

}

std::vector<std::uint8_t> AvEncoder::encode(Clip const& clip, Kind kind, int level, std::string const& description)
{
    if (clip.frames.empty())
        throw MediaError("FFmpeg: no frames to encode");
    auto target = target_of(kind, level);
    // A PNG takes only the first frame, so the palette is made from that picture alone and the
    // rest is not converted.
    auto frames = codec_frames(
        kind == Kind::PNG ? Clip { { clip.frames.front() }, clip.frames_per_second } : clip, target, level);
    auto codec = open_codec(target, clip, level);
    if (kind == Kind::PNG)
        return single_picture(*codec, *frames.front());
    Muxer muxer(target.muxer, *codec, description);
    muxer.start(*codec);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i]->pts = static_cast<std::int64_t>(i);
        check(avcodec_send_frame(codec.get(), frames[i].get()), "frame " + std::to_string(i));
        // Emptied after each frame, because a codec with packets waiting may refuse the next
        // frame.
        drain(*codec, muxer);
    }
    // Starts the flush: the drain that follows collects delayed packets, which must be written
    // before the trailer.
    check(avcodec_send_frame(codec.get(), nullptr), "the last frame");
    drain(*codec, muxer);
    return muxer.finish();
}

}
