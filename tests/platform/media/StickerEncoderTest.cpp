/*
 * Encodes made-up clips in each sticker format and checks the size, timing, description and byte
 * limits of the result. Flat discs compress well and should pass with no loss of quality, while
 * noise forces the encoder to step down or to refuse. StickerProbe reads the finished bytes back
 * in the main test; the others mostly rely on the facts and the list of changes that the encoder
 * returns.
 */
#include "platform/media/StickerEncoder.h"
#include "platform/media/MediaError.h"
#include "platform/media/StickerFormat.h"
#include "platform/media/StickerProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

using vx::Bitmap;
using vx::Clip;
using vx::StickerEncoder;
using vx::StickerFormat;

constexpr int SIDE = 512;

// A flat disc that crosses the square, on a transparent ground: what a sticker looks like.
Bitmap disc_at(double centre_x, std::uint32_t rgba = 0xE05A3CFF)
{
    Bitmap picture(SIDE, SIDE);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            if (std::hypot(x - centre_x, y - 256.0) < 120)
                picture.set_pixel(x, y, rgba);
    return picture;
}

Clip moving_disc(int frames, int rate = 30)
{
    Clip clip;
    clip.frames_per_second = rate;
    // The centre runs from 140 to just short of 372 and the radius is 120, so the disc stays
    // between 20 and 492 and never touches an edge or a corner of the 512 square.
    for (int i = 0; i < frames; ++i)
        clip.frames.push_back(disc_at(140 + 232.0 * i / frames));
    return clip;
}

// Opaque noise: no encoder can make it small.
Bitmap noise(unsigned seed)
{
    std::mt19937 random(seed);
    Bitmap picture(SIDE, SIDE);
    // The outermost ring of pixels stays transparent, so the corners are clear as with the discs
    // and the number of bytes is what the encoder struggles with. The seed is fixed, so every run
    // gets the same noise.
    for (int y = 1; y < SIDE - 1; ++y)
        for (int x = 1; x < SIDE - 1; ++x)
            picture.set_pixel(x, y, (random() & 0xFFFFFF00u) | 0xFF);
    return picture;
}

struct Case {
    char const* format;
    bool animated;
};

class EveryFormat : public ::testing::TestWithParam<Case> { };

TEST_P(EveryFormat, WritesASquareWithClearCornersWithinTheLimits)
{
    auto const& format = StickerFormat::named(GetParam().format);
    auto clip = moving_disc(45);
    auto result = GetParam().animated ? StickerEncoder::animated(clip, format, "Hello! With Aiko")
                                      : StickerEncoder::still(clip.frames.front(), format, "Hello! With Aiko");
    // Read back from the bytes, not from what the encoder says of them.
    auto facts = vx::StickerProbe::read(result.bytes, format);
    EXPECT_EQ(facts.width, SIDE);
    EXPECT_EQ(facts.height, SIDE);
    EXPECT_TRUE(facts.clear_corners);
    EXPECT_EQ(vx::StickerProbe::faults(facts, format, GetParam().animated), "");
    // A limit of 0 means that the format sets none, so there is nothing to compare with.
    if (auto limit = format.byte_limit(GetParam().animated); limit > 0) {
        EXPECT_LE(result.bytes.size(), limit);
    }
    if (GetParam().animated) {
        // GIF plays at 25 a second at most: its delays are hundredths.
        EXPECT_EQ(facts.frames, std::string(GetParam().format) == "gif" ? 38 : 45);
        EXPECT_NEAR(facts.seconds, 1.5, 0.03);
    } else {
        EXPECT_EQ(facts.frames, 1);
    }
    bool gif_animation = GetParam().animated && std::string(GetParam().format) == "gif";
    EXPECT_EQ(result.changes,
        gif_animation ? std::vector<std::string> { "30 → 25 frames a second" } : std::vector<std::string> {})
        << "a flat disc fits at the first step";
    EXPECT_EQ(facts.description, "Hello! With Aiko");
}

// The still webm and the animated png are left out because the encoder refuses them, as
// RefusesWhatNoStepCanMend checks. The test name needs both the format and the kind, since webp
// and gif come twice and names must be unique.
INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat,
    ::testing::Values(Case { "png", false }, Case { "webp", false }, Case { "webp", true }, Case { "webm", true },
        Case { "apng", true }, Case { "gif", true }, Case { "gif", false }),
    [](auto const& test) { return std::string(test.param.format) + (test.param.animated ? "_animated" : "_still"); });

TEST(StickerEncoder, KeepsTheDescriptionsCharactersInEveryFormat)
{
    auto clip = moving_disc(10);
    // The ampersand and the angle bracket need escaping in XML, and the Japanese letters take
    // several bytes each in UTF-8, so escaping or cutting the text wrongly would show.
    std::string const text = "Ren & Aiko <3 こんにちは";
    auto webp = StickerEncoder::animated(clip, StickerFormat::named("webp"), text);
    EXPECT_EQ(webp.facts.description, "Ren &amp; Aiko &lt;3 こんにちは") << "kept as XML text in the XMP packet";
    for (char const* name : { "webm", "apng", "gif" })
        EXPECT_EQ(StickerEncoder::animated(clip, StickerFormat::named(name), text).facts.description, text) << name;
    EXPECT_EQ(StickerEncoder::still(clip.frames.front(), StickerFormat::named("png"), text).facts.description, text);
}

TEST(StickerEncoder, LowersTheFrameRateOrQualityUntilItFitsAndSaysWhat)
{
    // A disc with a noisy patch that moves: too big in full colour, fits with fewer colours.
    Clip busy = moving_disc(12);
    std::mt19937 random(7);
    // The patch stays in place but gets new random colours in each frame, so a frame cannot reuse
    // it from the one before. Its colours alone are 130 * 130 * 3 = 50,700 bytes a frame, or
    // 608,400 for twelve, about twice the limit of 307,200.
    for (auto& frame : busy.frames)
        for (int y = 200; y < 330; ++y)
            for (int x = 200; x < 330; ++x)
                frame.set_pixel(x, y, (random() & 0xFFFFFF00u) | 0xFF);
    auto result = StickerEncoder::animated(busy, StickerFormat::named("apng"), "");
    ASSERT_FALSE(result.changes.empty());
    // A position of 0 from rfind() means that the text starts with these words; what follows the
    // arrow is left open.
    EXPECT_EQ(result.changes.front().rfind("full colour → ", 0), 0u) << result.changes.front();
    EXPECT_LE(result.bytes.size(), 300u * 1024);
}

TEST(StickerEncoder, RefusesWhatNoStepCanMend)
{
    struct Refusal {
        char const* format;
        Clip clip;
        bool animated;
        char const* reason;
    };
    // Each reason is only a part of the message, looked up with find(). The noise holds 510 * 510
    // * 3 = 780,300 random colour bytes, far above 100 KB. The 4 s come from 120 frames at 30 a
    // second.
    std::vector<Refusal> refusals {
        { "webm", moving_disc(120), true, "the animation lasts 4 s; webm stickers last at most 3 s" },
        { "webp", Clip { { noise(1) }, 30 }, false, "does not fit: at its lowest quality it is still" },
        { "png", Clip { { noise(2) }, 30 }, false, "over the limit of 100.0 KB" },
        { "webm", moving_disc(1), false, "has no still stickers" },
        { "png", moving_disc(3), true, "has no animated stickers" },
        { "webp", Clip { { Bitmap(256, 256) }, 30 }, false, "the picture is 256 x 256" },
    };
    for (auto const& refusal : refusals) {
        auto const& format = StickerFormat::named(refusal.format);
        try {
            if (refusal.animated)
                StickerEncoder::animated(refusal.clip, format, "");
            else
                StickerEncoder::still(refusal.clip.frames.front(), format, "");
            // Reached only if the encoder throws nothing; without this line an accepted clip would
            // pass unnoticed.
            ADD_FAILURE() << refusal.reason << ": taken";
        } catch (vx::MediaError const& error) {
            EXPECT_NE(std::string(error.what()).find(refusal.reason), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(StickerFormat::named("bmp"), vx::MediaError);
}

TEST(StickerEncoder, WebmAtMostThirtyFramesASecond)
{
    auto result = StickerEncoder::animated(moving_disc(60, 60), StickerFormat::named("webm"), "");
    // Half the frames go but the length stays: 60 frames at 60 a second and 30 at 30 both last one
    // second.
    EXPECT_EQ(result.facts.frames, 30);
    EXPECT_NEAR(result.facts.seconds, 1.0, 0.02);
    ASSERT_EQ(result.changes.size(), 1u);
    EXPECT_EQ(result.changes.front(), "60 → 30 frames a second");
}

}
