#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextRenderer.h"

#include <benchmark/benchmark.h>

namespace {

// A 40-character Japanese label, as a caption or a message line would be.
constexpr char const* CJK_40 = "今日はとても良い天気ですね。友達と一緒に絵文字を作って送りましょう！新しい服も";

// 20 characters as a user counts them.
constexpr char const* EMOJI_CAPTION = "🎉👨‍👩‍👧‍👦👍🏽🇯🇵 Party ครับ مرحبا";

vx::TextStyle caption_style()
{
    vx::TextStyle style;
    style.size = 26;
    style.bold = true;
    style.color = 0x333333;
    return style;
}

void layout_cjk_label(benchmark::State& state)
{
    auto& fonts = vx::FontLibrary::shared();
    fonts.set_language("ja");
    auto style = caption_style();
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::TextLayout::make(CJK_40, style, 0, fonts));
}
BENCHMARK(layout_cjk_label);

void render_cjk_label(benchmark::State& state)
{
    auto& fonts = vx::FontLibrary::shared();
    fonts.set_language("ja");
    auto style = caption_style();
    // 0: plain, 1: glow, 2: outline.
    auto kind = static_cast<vx::TextEffect::Kind>(state.range(0));
    // For None the style keeps the effect it was created with. The style is complete before the
    // loop, since layout and renderer both receive it.
    if (kind != vx::TextEffect::Kind::None)
        style.effect = { kind, 0xFFFFFF, 3 };
    for (auto _ : state) {
        auto layout = vx::TextLayout::make(CJK_40, style, 0, fonts);
        benchmark::DoNotOptimize(vx::TextRenderer::render(layout, style));
    }
}
BENCHMARK(render_cjk_label)->Arg(0)->Arg(1)->Arg(2)->ArgName("effect");

// A caption of emoji sequences, Thai and Arabic, laid out and drawn in colour (the emoji
// pictures are kept once scaled, as they are while a user types).
void render_emoji_caption(benchmark::State& state)
{
    auto& fonts = vx::FontLibrary::shared();
    fonts.set_language("en");
    vx::TextStyle style;
    style.size = 26;
    style.color = 0xFFFFFF;
    for (auto _ : state) {
        auto layout = vx::TextLayout::make(EMOJI_CAPTION, style, 720, fonts);
        benchmark::DoNotOptimize(vx::TextRenderer::render(layout, style));
    }
}
BENCHMARK(render_emoji_caption);

}
