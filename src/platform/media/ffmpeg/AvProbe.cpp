/*
 * Decodes a sticker held in memory with FFmpeg and gathers its size, frame count, duration,
 * description and whether its corners stay clear. libavformat reads the bytes through two
 * callbacks and splits them into packets; those of the picture stream go to a decoder, and every
 * decoded frame is converted to RGBA to look at its corners. The duration comes from the packets'
 * timestamps, not from the container's header.
 */
#include "platform/media/ffmpeg/AvProbe.h"

#include "platform/media/MediaError.h"
#include "platform/media/ffmpeg/AvStatus.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace vx {

namespace {

// libavformat reading from memory.
struct MemoryReader {
    std::span<std::uint8_t const> bytes;
    std::size_t position { 0 };

    // Gives at most what is left, so the last read may be short: 70000 bytes with a buffer of
    // 65536 are read as 65536 and then 4464. After that the end must be reported by its own code,
    // not by a count of 0.
    static int read(void* opaque, std::uint8_t* buffer, int size)
    {
        auto& reader = *static_cast<MemoryReader*>(opaque);
        auto left = reader.bytes.size() - reader.position;
        if (left == 0)
            return AVERROR_EOF;
        auto count = std::min(left, static_cast<std::size_t>(size));
        std::memcpy(buffer, reader.bytes.data() + reader.position, count);
        reader.position += count;
        return static_cast<int>(count);
    }
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        auto& reader = *static_cast<MemoryReader*>(opaque);
        auto size = static_cast<std::int64_t>(reader.bytes.size());
        if (whence & AVSEEK_SIZE)
            return size;
        whence &= ~AVSEEK_FORCE;
        std::int64_t target = whence == SEEK_SET ? offset
            : whence == SEEK_CUR                 ? static_cast<std::int64_t>(reader.position) + offset
                                                 : size + offset;
        // Keeps the position within the bytes, the end included, so the subtraction in read cannot
        // wrap round.
        if (target < 0 || target > size)
            return AVERROR(EINVAL);
        reader.position = static_cast<std::size_t>(target);
        return target;
    }
};

void check(int status, std::string const& step)
{
    AvStatus::check(status, "reading the sticker: " + step);
}

// Holds an opened file and its decoder for one pass: facts reads the packets through to the end
// and creates the decoder, so it is to be called once for each object.
class Demuxed {
public:
    explicit Demuxed(std::span<std::uint8_t const> bytes)
        : m_reader { bytes }
    {
        auto* buffer = static_cast<unsigned char*>(av_malloc(1 << 16));
        // The 0 opens the context for reading, so the write function is null. The context keeps
        // the address of m_reader, hence no copies.
        m_io = avio_alloc_context(buffer, 1 << 16, 0, &m_reader, &MemoryReader::read, nullptr, &MemoryReader::seek);
        m_format = avformat_alloc_context();
        if (!m_io || !m_format)
            throw MediaError("reading the sticker: out of memory");
        m_format->pb = m_io;
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
        // avformat_open_input frees the context itself when it fails.
        int status = avformat_open_input(&m_format, nullptr, nullptr, nullptr);
        check(status, "opening");
        check(avformat_find_stream_info(m_format, nullptr), "stream facts");
    }
    ~Demuxed()
    {
        // The calls accept members that are still null. The format context goes before the I/O
        // context it reads through, and the buffer before the context that points to it.
        avcodec_free_context(&m_codec);
        avformat_close_input(&m_format);
        if (m_io)
            av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    Demuxed(Demuxed const&) = delete;
    Demuxed& operator=(Demuxed const&) = delete;

    StickerProbe::Facts facts()
    {
        // A negative result is an error code, not an index, so it can go straight to check.
        int index = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        check(index, "finding the picture stream");
        AVStream* stream = m_format->streams[index];
        // FFmpeg's own VP9 decoder leaves the alpha channel out; libvpx's reads it.
        AVCodec const* decoder = stream->codecpar->codec_id == AV_CODEC_ID_VP9
            ? avcodec_find_decoder_by_name("libvpx-vp9")
            : avcodec_find_decoder(stream->codecpar->codec_id);
        if (!decoder)
            throw MediaError("reading the sticker: no decoder for its pictures");
        m_codec = avcodec_alloc_context3(decoder);
        check(avcodec_parameters_to_context(m_codec, stream->codecpar), "decoder parameters");
        check(avcodec_open2(m_codec, decoder, nullptr), "opening the decoder");

        StickerProbe::Facts facts;
        // Stays true only while every frame received has clear corners.
        facts.clear_corners = true;
        // WebM keeps it in its DESCRIPTION tag, GIF in a comment; PNG's text chunk is read apart.
        for (char const* key : { "DESCRIPTION", "comment" })
            if (auto const* tag = av_dict_get(m_format->metadata, key, nullptr, 0))
                facts.description = tag->value;
        // A value of -1 marks that no packet has been seen yet.
        std::int64_t first = -1;
        // The span from first to last leaves out the last frame's own time, so it is stretched by
        // frames / (frames - 1): 25 frames from 0 to 960 ms give 0.96 * 25 / 24 = 1 s.
        std::int64_t last = 0;
        std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(
            av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
        while (av_read_frame(m_format, packet.get()) >= 0) {
            if (packet->stream_index == index) {
                if (first < 0)
                    first = packet->pts;
                // The largest timestamp and not the latest, since packets come in decoding order,
                // which can differ from the order of display.
                last = std::max(last, packet->pts);
                check(avcodec_send_packet(m_codec, packet.get()), "decoding");
                receive(facts);
            }
            // Also done for packets of other streams: each read fills the packet with a new
            // reference.
            av_packet_unref(packet.get());
        }
        // A null packet makes the decoder give out the frames it still holds, which the second
        // receive counts.
        check(avcodec_send_packet(m_codec, nullptr), "decoding the last frames");
        receive(facts);
        // Containers need not give the last frame a duration: it lasts as long as the average.
        if (facts.frames > 1)
            facts.seconds
                = static_cast<double>(last - first) * av_q2d(stream->time_base) * facts.frames / (facts.frames - 1);
        return facts;
    }

private:
    // One packet may give no frame or several, so everything ready is taken. The size is
    // overwritten each time and ends as the last frame's.
    void receive(StickerProbe::Facts& facts)
    {
        std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
        while (avcodec_receive_frame(m_codec, frame.get()) >= 0) {
            facts.width = frame->width;
            facts.height = frame->height;
            facts.clear_corners = facts.clear_corners && clear(*frame);
            ++facts.frames;
        }
    }

    // Converts the frame at its own size, so the decoder's pixel layout does not matter to the
    // corner test; a layout that cannot be converted counts as not clear.
    static bool clear(AVFrame const& frame)
    {
        auto format = static_cast<AVPixelFormat>(frame.format);
        SwsContext* scale = sws_getContext(frame.width, frame.height, format, frame.width, frame.height,
            AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
        if (!scale)
            return false;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(frame.width) * frame.height * 4);
        std::uint8_t* target[1] = { rgba.data() };
        int stride[1] = { frame.width * 4 };
        sws_scale(scale, frame.data, frame.linesize, 0, frame.height, target, stride);
        sws_freeContext(scale);
        return StickerProbe::corners_clear(rgba.data(), frame.width, frame.height, frame.width * 4);
    }

    MemoryReader m_reader;
    AVIOContext* m_io { nullptr };
    AVFormatContext* m_format { nullptr };
    AVCodecContext* m_codec { nullptr };
};

}

StickerProbe::Facts AvProbe::read(std::span<std::uint8_t const> bytes)
{
    // The temporary lives until facts has returned, and the result holds its own copy of the
    // description.
    return Demuxed(bytes).facts();
}

}
