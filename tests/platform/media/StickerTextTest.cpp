/*
 * Checks that descriptions written into GIF and PNG bytes can be read back, and that damaged or
 * foreign input is handled. The GIF is built by hand, so that offsets and sizes can be checked to
 * the byte. The two formats answer bad input differently: writing to a bad GIF throws, while
 * reading a bad PNG gives an empty text.
 */
#include "platform/codec/Png.h"
#include "platform/media/GifComment.h"
#include "platform/media/MediaError.h"
#include "platform/media/PngText.h"
#include "platform/media/StickerFormat.h"
#include "platform/media/StickerProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> bytes_of(std::string const& text)
{
    return { text.begin(), text.end() };
}

// A 1 × 1 GIF89a: a two-colour table, a loop-count extension, one frame.
std::vector<std::uint8_t> tiny_gif()
{
    std::vector<std::uint8_t> gif = bytes_of("GIF89a");
    gif.insert(gif.end(), { 1, 0, 1, 0, 0x80, 0, 0 });
    gif.insert(gif.end(), { 0, 0, 0, 0xFF, 0xFF, 0xFF });
    gif.insert(gif.end(), { 0x21, 0xFF, 11 });
    for (char c : std::string("NETSCAPE2.0"))
        gif.push_back(static_cast<std::uint8_t>(c));
    gif.insert(gif.end(), { 3, 1, 0, 0, 0 });
    gif.insert(gif.end(), { 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0, 0x3B });
    return gif;
}

std::size_t find(std::vector<std::uint8_t> const& bytes, std::vector<std::uint8_t> const& part)
{
    // Adding to the index, not subtracting from the size, keeps the unsigned sum from wrapping
    // when the part is longer than the bytes.
    for (std::size_t at = 0; at + part.size() <= bytes.size(); ++at)
        if (std::memcmp(bytes.data() + at, part.data(), part.size()) == 0)
            return at;
    return std::string::npos;
}

}

TEST(GifComment, GoesBeforeTheFirstFrameInSubBlocksAndFfmpegReadsItBack)
{
    std::string long_text(300, 'a');
    long_text += " こんにちは！ (Aiko)";
    auto gif = tiny_gif();
    auto with = vx::GifComment::with_description(gif, long_text);
    auto comment = find(with, { 0x21, 0xFE });
    ASSERT_NE(comment, std::string::npos);
    EXPECT_GT(comment, find(with, bytes_of("NETSCAPE2.0"))) << "the loop count stays first";
    // The text has no comma, which is the same byte 0x2C, so the first match really is the frame.
    EXPECT_LT(comment, find(with, { 0x2C })) << "before the frame";
    EXPECT_EQ(with[comment + 2], 255) << "sub-blocks of at most 255 bytes";
    // The text is 300 + 26 = 326 bytes in UTF-8, split into 255 and 71. That adds two bytes of
    // introducer, a length byte for each sub-block and one closing zero.
    EXPECT_EQ(with.size(), gif.size() + 2 + long_text.size() + 2 + 1);

    auto facts = vx::StickerProbe::read(with, vx::StickerFormat::named("gif"));
    EXPECT_EQ(facts.description, long_text);
    EXPECT_EQ(facts.frames, 1);
}

TEST(GifComment, AddsNothingForNoTextAndRefusesWhatIsNoGif)
{
    auto gif = tiny_gif();
    EXPECT_EQ(vx::GifComment::with_description(gif, ""), gif);
    // Thirteen bytes are as long as the header of tiny_gif(), so it is the version that is refused
    // here; the next input has the right version but ends after it.
    EXPECT_THROW(vx::GifComment::with_description(bytes_of("GIF87a1234567"), "text"), vx::MediaError);
    EXPECT_THROW(vx::GifComment::with_description(bytes_of("GIF89a"), "text"), vx::MediaError);
    // A colour table longer than the file.
    auto cut = gif;
    // The header takes 6 + 7 = 13 bytes, so only one of the six colour bytes remains.
    cut.resize(14);
    EXPECT_THROW(vx::GifComment::with_description(cut, "text"), vx::MediaError);
}

TEST(PngText, ReadsTheDescriptionItWrites)
{
    vx::Bitmap picture(4, 4);
    auto png = vx::PngText::with_description(vx::Png::encode(picture), "Hello! (Aiko, Ren)");
    EXPECT_EQ(vx::PngText::description(png), "Hello! (Aiko, Ren)");
    EXPECT_EQ(vx::PngText::description(vx::Png::encode(picture)), "");
    // Cut inside the text chunk: nothing is read past the end.
    png.resize(8 + 25 + 20);
    EXPECT_EQ(vx::PngText::description(png), "");
    EXPECT_EQ(vx::PngText::description(bytes_of("not a png")), "");
}
