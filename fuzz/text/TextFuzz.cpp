#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"
#include "platform/text/Utf8.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Input: one byte of style (language, bold, wrap, alignment), one of box width, then the text.
// Typed text and downloaded translations arrive as arbitrary bytes, so the text is not cleaned.
namespace {

constexpr char const* LANGUAGES[] = { "en", "ja", "zh-CN", "zh-TW", "th" };

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void check_utf8(std::string_view text)
{
    std::u32string decoded = vx::Utf8::decode(text);
    check(static_cast<int>(decoded.size()) == vx::Utf8::length(text));
    // Decoding leaves only valid code points, so encoding them must come back unchanged.
    check(vx::Utf8::decode(vx::Utf8::encode(decoded)) == decoded);
}

void check_layout(vx::TextLayout const& layout, int length)
{
    check(layout.length() == length);
    check(std::isfinite(layout.width()) && std::isfinite(layout.height()));
    for (auto const& glyph : layout.glyphs())
        check(glyph.face && std::isfinite(glyph.x) && std::isfinite(glyph.y));
    for (int i = 0; i <= length; ++i) {
        float x = layout.caret_x(i);
        check(std::isfinite(x));
        int line = layout.line_of(i);
        check(line >= 0 && line < static_cast<int>(layout.lines().size()));
        int back = layout.index_at(x, layout.lines()[static_cast<std::size_t>(line)].top);
        check(back >= 0 && back <= length);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // One library for the whole run: faces stay open between inputs as they do in the app.
    static vx::FontLibrary fonts;
    std::uint8_t flags = data[0];
    vx::TextStyle style;
    style.size = 8 + static_cast<float>(flags >> 5) * 6;
    style.bold = flags & 0x08;
    style.wrap = flags & 0x10;
    style.align = static_cast<vx::TextAlign>((flags >> 6) % 3);
    fonts.set_language(LANGUAGES[(flags & 0x07) % 5]);
    float box_width = static_cast<float>(data[1]) * 2;
    std::string_view text(reinterpret_cast<char const*>(data) + 2, size - 2);

    check_utf8(text);
    check_layout(vx::TextLayout::make(text, style, box_width, fonts), vx::Utf8::length(text));
    return 0;
}
