/*
 * Makes a sticker file by trying encodings from the best downwards and returning the first that
 * meets the format's byte limit. still() and animated() both go to fit(), which checks the clip,
 * builds a ladder of quality levels and frame rates, and encodes one rung after another. The
 * chosen file is read back through StickerProbe, whose faults decide between a result and a
 * MediaError. No state is kept between calls.
 */
#include "platform/media/StickerEncoder.h"

#include "platform/codec/Png.h"
#include "platform/media/AvCodecs.h"
#include "platform/media/GifComment.h"
#include "platform/media/MediaError.h"
#include "platform/media/PngText.h"
#include "platform/media/WebpEncoder.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace vx {

namespace {

// From the first rung down; the first is what is made when it fits.
std::vector<int> quality_levels(StickerFormat::Id id)
{
    // The scale depends on the format: palette sizes with 0 for full colour, WebP quality that
    // falls, or a VP9 factor that rises as quality drops. Only the order, best first, matters to
    // ladder().
    switch (id) {
    case StickerFormat::Id::PNG:
        return { 0, 256, 128, 64, 32 };
    case StickerFormat::Id::WEBP:
        return { 90, 80, 70, 60, 50, 40, 30 };
    case StickerFormat::Id::WEBM:
        return { 30, 36, 42, 48, 54, 60 };
    case StickerFormat::Id::APNG:
        return { 0, 256, 128, 64, 32 };
    case StickerFormat::Id::GIF:
        return { 256, 128, 64, 32 };
    }
    return { 0 };
}

// Must stay in falling order, because the ladder walks the rates from front to back.
constexpr int FRAME_RATES[] = { 30, 25, 24, 20, 15, 12, 10 };

std::string level_text(StickerFormat::Id id, int level)
{
    switch (id) {
    case StickerFormat::Id::WEBP:
        return "quality " + std::to_string(level);
    case StickerFormat::Id::WEBM:
        return "VP9 quality factor " + std::to_string(level);
    default:
        return level == 0 ? "full colour" : std::to_string(level) + " colours";
    }
}

std::string kilobytes(std::size_t bytes)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << bytes / 1024.0 << " KB";
    return text.str();
}

// The description is part of the bytes returned, so it counts towards the limit in fit(). PNG,
// APNG and GIF get it added after encoding; the WebP and WebM encoders take it as an argument.
std::vector<std::uint8_t> encode(
    Clip const& clip, StickerFormat const& format, bool moving, int level, std::string const& description)
{
    switch (format.id) {
    case StickerFormat::Id::PNG:
        return PngText::with_description(level == 0
                ? Png::encode(clip.frames.front())
                : AvCodecs::loaded().encode(clip, AvCodecs::Kind::PNG, level, description),
            description);
    case StickerFormat::Id::WEBP:
        return moving ? WebpEncoder::animated(clip, level, description)
                      : WebpEncoder::still(clip.frames.front(), level, description);
    case StickerFormat::Id::WEBM:
        return AvCodecs::loaded().encode(clip, AvCodecs::Kind::WEBM, level, description);
    case StickerFormat::Id::APNG:
        return PngText::with_description(
            AvCodecs::loaded().encode(clip, AvCodecs::Kind::APNG, level, description), description);
    case StickerFormat::Id::GIF:
        // FFmpeg's GIF muxer writes no comment of its own.
        return GifComment::with_description(
            AvCodecs::loaded().encode(clip, AvCodecs::Kind::GIF, level, description), description);
    }
    throw MediaError("unknown sticker format");
}

// The clip's own rate (or the fastest the format takes), then slower ones for an animation.
std::vector<int> frame_rates(Clip const& clip, StickerFormat const& format, bool moving)
{
    // A 30-a-second clip going to GIF is capped at 25, which gives 25, 24, 20, 15, 12, 10; the
    // filter for even delays leaves 25, 20, 10.
    int fastest = clip.frames_per_second;
    if (format.max_frames_per_second > 0)
        fastest = std::min(fastest, format.max_frames_per_second);
    std::vector<int> rates { fastest };
    if (moving)
        for (int rate : FRAME_RATES)
            if (rate < fastest)
                rates.push_back(rate);
    // GIF's delays are whole hundredths: other rates would play unevenly.
    if (format.id == StickerFormat::Id::GIF)
        std::erase_if(rates, [](int rate) { return 100 % rate != 0; });
    if (rates.empty())
        rates.push_back(10);
    return rates;
}

struct Rung {
    int level;
    int rate;
};

// Quality and frame rate taken down by turns, so that neither falls far while the other holds.
std::vector<Rung> ladder(std::vector<int> const& levels, std::vector<int> const& rates)
{
    // Levels 90, 80, 70 with rates 30, 25 give 90/30, 80/30, 80/25, 70/25. When one list runs out,
    // the other goes on alone. Both lists must hold at least one entry.
    std::vector<Rung> rungs { { levels.front(), rates.front() } };
    std::size_t level = 0;
    std::size_t rate = 0;
    while (level + 1 < levels.size() || rate + 1 < rates.size()) {
        if (level + 1 < levels.size())
            rungs.push_back({ levels[++level], rates[rate] });
        if (rate + 1 < rates.size())
            rungs.push_back({ levels[level], rates[++rate] });
    }
    return rungs;
}

StickerEncoder::Result fit(Clip const& clip, StickerFormat const& format, bool moving, std::string const& description)
{
    if (moving ? !format.animated : !format.still)
        throw MediaError(
            std::string("the format ") + format.name + " has no " + (moving ? "animated" : "still") + " stickers");
    if (clip.frames.empty())
        throw MediaError("there is nothing to encode");
    for (auto const& frame : clip.frames)
        if (frame.width() != format.side || frame.height() != format.side)
            throw MediaError("the picture is " + std::to_string(frame.width()) + " x " + std::to_string(frame.height())
                + "; " + format.name + " stickers are " + std::to_string(format.side) + " x "
                + std::to_string(format.side));
    // The tolerance keeps rounding in the division from refusing a clip that lasts exactly the
    // limit.
    if (moving && format.max_seconds > 0 && clip.seconds() > format.max_seconds + 1e-6) {
        std::ostringstream text;
        text << std::setprecision(3) << "the animation lasts " << clip.seconds() << " s; " << format.name
             << " stickers last at most " << format.max_seconds << " s";
        throw MediaError(text.str());
    }

    auto rates = frame_rates(clip, format, moving);
    auto levels = quality_levels(format.id);
    auto limit = format.byte_limit(moving);
    std::size_t smallest = 0;
    for (auto const& rung : ladder(levels, rates)) {
        // Each rung samples the original clip, so dropped frames do not add up from one rung to
        // the next.
        auto slower = rung.rate == clip.frames_per_second ? clip : clip.at_rate(rung.rate);
        auto bytes = encode(slower, format, moving, rung.level, description);
        // A limit of 0 means none, so the first rung is then accepted whatever its size.
        if (limit > 0 && bytes.size() > limit) {
            // The minimum is kept because a lower rung need not give a smaller file; 0 stands for
            // no attempt yet.
            smallest = smallest == 0 ? bytes.size() : std::min(smallest, bytes.size());
            continue;
        }
        StickerEncoder::Result result;
        // The facts come from the encoded bytes, not from the settings asked for. A fault ends the
        // whole attempt instead of moving on to the next rung.
        result.facts = StickerProbe::read(bytes, format);
        if (auto faults = StickerProbe::faults(result.facts, format, moving); !faults.empty())
            throw MediaError(std::string("the ") + format.name + " sticker would be refused: " + faults);
        if (rung.level != levels.front())
            result.changes.push_back(level_text(format.id, levels.front()) + " → " + level_text(format.id, rung.level));
        // The comparison is with the clip's own rate, so a cap set by the format is reported too:
        // 60 → 30 for WebM. A still's rate is only nominal and is left out.
        if (moving && rung.rate != clip.frames_per_second)
            result.changes.push_back(
                std::to_string(clip.frames_per_second) + " → " + std::to_string(rung.rate) + " frames a second");
        result.bytes = std::move(bytes);
        return result;
    }
    // Reached only when every rung was over the limit, so `smallest` holds a real size here.
    throw MediaError(std::string("the ") + format.name + " sticker does not fit: at its lowest quality"
        + (moving ? " and frame rate" : "") + " it is still " + kilobytes(smallest) + ", over the limit of "
        + kilobytes(limit));
}

}

StickerEncoder::Result StickerEncoder::still(
    Bitmap const& picture, StickerFormat const& format, std::string const& description)
{
    // The rate is a placeholder for a single frame; at_rate() keeps that frame even when GIF's cap
    // lowers 30 to 25.
    return fit(Clip { { picture }, 30 }, format, false, description);
}

StickerEncoder::Result StickerEncoder::animated(
    Clip const& clip, StickerFormat const& format, std::string const& description)
{
    return fit(clip, format, true, description);
}

}
