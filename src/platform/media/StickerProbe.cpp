/*
 * Reads a finished sticker back into a set of facts, and separately turns such facts into a text
 * of the limits they break. WebP bytes are decoded here frame by frame through WebpDecoder; the
 * other formats go to the loaded codec library, and PNG and APNG then get their description from
 * the file's text chunk. The check for limits never touches the file: it sees the facts, the
 * format and the caller's word on whether the sticker should move.
 */
#include "platform/media/StickerProbe.h"

#include "platform/media/AvCodecs.h"
#include "platform/media/MediaError.h"
#include "platform/media/PngText.h"
#include "platform/media/WebpDecoder.h"

#include <webp/demux.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <memory>
#include <sstream>
#include <vector>

namespace vx {

namespace {

// Three significant digits, not three decimals: 3.04159 becomes "3.04" and 3.0 becomes "3".
std::string decimal(double value)
{
    std::ostringstream text;
    text << std::setprecision(3) << value;
    return text.str();
}

std::string webp_description(WebPData const& data)
{
    std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer*)> demux(WebPDemux(&data), WebPDemuxDelete);
    WebPChunkIterator chunk;
    if (!demux || !WebPDemuxGetChunk(demux.get(), "XMP ", 1, &chunk))
        return {};
    // Copied before the iterator is released, so the searches below work on memory of their own.
    std::string xmp(reinterpret_cast<char const*>(chunk.chunk.bytes), chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
    auto start = xmp.find("<rdf:li xml:lang=\"x-default\">");
    auto end = xmp.find("</rdf:li>");
    if (start == std::string::npos || end == std::string::npos)
        return {};
    // The tag is 29 characters long: found at 100 with the closing tag at 140, it leaves start at
    // 129 and a text of 11 characters.
    start += std::strlen("<rdf:li xml:lang=\"x-default\">");
    return xmp.substr(start, end - start);
}

StickerProbe::Facts read_webp(std::span<std::uint8_t const> bytes)
{
    WebpDecoder decoder(bytes);
    StickerProbe::Facts facts;
    facts.width = decoder.width();
    facts.height = decoder.height();
    // Starts true because each frame is combined with "and": one frame with a filled corner makes
    // it false for good.
    facts.clear_corners = true;
    int end = 0;
    while (auto frame = decoder.next()) {
        facts.clear_corners = facts.clear_corners
            && StickerProbe::corners_clear(frame->rgba, facts.width, facts.height, facts.width * 4);
        // Overwritten by every frame, so after the loop it holds the end of the last one, which is
        // the length of the whole animation.
        end = frame->end_milliseconds;
        ++facts.frames;
    }
    // A still picture has no duration of its own.
    facts.seconds = decoder.frame_count() > 1 ? end / 1000.0 : 0;
    facts.description = webp_description(WebPData { bytes.data(), bytes.size() });
    return facts;
}

}

bool StickerProbe::corners_clear(std::uint8_t const* rgba, int width, int height, int stride)
{
    // Stride counts bytes and alpha is the fourth byte of a pixel. In tight rows of 512 x 512 the
    // last corner is 511 * 2048 + 511 * 4 + 3 = 1048575, the final byte of the buffer.
    auto alpha = [&](int x, int y) { return rgba[static_cast<std::ptrdiff_t>(y) * stride + x * 4 + 3]; };
    return alpha(0, 0) == 0 && alpha(width - 1, 0) == 0 && alpha(0, height - 1) == 0
        && alpha(width - 1, height - 1) == 0;
}

StickerProbe::Facts StickerProbe::read(std::span<std::uint8_t const> bytes, StickerFormat const& format)
{
    if (bytes.empty())
        throw MediaError(std::string(format.name) + ": the file is empty");
    auto facts = format.id == StickerFormat::Id::WEBP ? read_webp(bytes) : AvCodecs::loaded().probe(bytes);
    // FFmpeg's PNG decoder reads no iTXt chunk.
    if (format.id == StickerFormat::Id::PNG || format.id == StickerFormat::Id::APNG)
        facts.description = PngText::description(bytes);
    facts.bytes = bytes.size();
    return facts;
}

std::string StickerProbe::faults(Facts const& facts, StickerFormat const& format, bool animated)
{
    std::ostringstream out;
    auto fault = [&](std::string const& text) { out << (out.tellp() > 0 ? "; " : "") << text; };
    if (facts.width != format.side || facts.height != format.side)
        fault(std::to_string(facts.width) + " x " + std::to_string(facts.height) + " is not the "
            + std::to_string(format.side) + " x " + std::to_string(format.side) + " square");
    // A file of exactly the limit passes. The message divides by 1024, so 524288 is shown as 512
    // KB.
    if (auto limit = format.byte_limit(animated); limit > 0 && facts.bytes > limit)
        fault(std::to_string(facts.bytes) + " bytes is over the " + std::to_string(limit / 1024) + " KB limit");
    if (format.max_seconds > 0 && facts.seconds > format.max_seconds + 1e-6)
        fault(decimal(facts.seconds) + " s is longer than " + decimal(format.max_seconds) + " s");
    // The rate is worked out from rounded times, hence the half frame of slack: 20 frames ending
    // at 666 ms come to 30.03 a second and still pass a limit of 30.
    if (format.max_frames_per_second > 0 && facts.frames_per_second() > format.max_frames_per_second + 0.5)
        fault(std::to_string(std::lround(facts.frames_per_second())) + " frames a second is over "
            + std::to_string(format.max_frames_per_second));
    if (animated && facts.frames < 2)
        fault("an animation needs two frames or more");
    if (!facts.clear_corners)
        fault("the corners are not transparent");
    return out.str();
}

}
