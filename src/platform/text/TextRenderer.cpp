#include "platform/text/TextRenderer.h"

#include "platform/text/FontFace.h"
#include "platform/text/TextError.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vx {

namespace {

// Room for strokes that reach past the line box (accents, stacked Thai marks, bold).
constexpr int OVERHANG = 2;

struct Mask {
    int width;
    int height;
    std::vector<float> values;

    float& at(int x, int y) { return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    float at(int x, int y) const { return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

void draw_glyph(Mask& mask, TextLayout::Glyph const& glyph, float size, float origin_x, float origin_y)
{
    FT_Face face = glyph.face->ft_face();
    glyph.face->set_size(size);
    float gx = glyph.x + origin_x;
    float gy = glyph.y + origin_y;
    float base_x = std::floor(gx);
    float base_y = std::floor(gy);
    // Sub-pixel placement: FreeType's y axis points up.
    FT_Vector delta { std::lround((gx - base_x) * 64), -std::lround((gy - base_y) * 64) };
    FT_Set_Transform(face, nullptr, &delta);
    FT_Error error = FT_Load_Glyph(face, glyph.id, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    FT_Set_Transform(face, nullptr, nullptr);
    if (error || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return;
    if (glyph.embolden)
        FT_Outline_Embolden(&face->glyph->outline, std::lround(size * 64 / 24));
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
        return;
    FT_Bitmap const& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return;
    int left = static_cast<int>(base_x) + face->glyph->bitmap_left;
    int top = static_cast<int>(base_y) - face->glyph->bitmap_top;
    for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
        int y = top + row;
        if (y < 0 || y >= mask.height)
            continue;
        unsigned char const* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (int column = 0; column < static_cast<int>(bitmap.width); ++column) {
            int x = left + column;
            if (x < 0 || x >= mask.width || source[column] == 0)
                continue;
            float c = static_cast<float>(source[column]) / 255.0f;
            float& value = mask.at(x, y);
            value = value + c * (1 - value);
        }
    }
}

// Grows the letters by `radius`, with a soft last pixel.
Mask dilate(Mask const& source, float radius)
{
    Mask out { source.width, source.height, std::vector<float>(source.values.size(), 0.0f) };
    int reach = static_cast<int>(std::ceil(radius));
    struct Tap {
        int dx;
        int dy;
        float weight;
    };
    std::vector<Tap> taps;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            float weight = std::clamp(radius + 0.5f - std::hypot(static_cast<float>(dx), static_cast<float>(dy)), 0.0f, 1.0f);
            if (weight > 0)
                taps.push_back({ dx, dy, weight });
        }
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            float c = source.at(x, y);
            if (c == 0)
                continue;
            for (Tap const& tap : taps) {
                int tx = x + tap.dx;
                int ty = y + tap.dy;
                if (tx < 0 || ty < 0 || tx >= source.width || ty >= source.height)
                    continue;
                float& value = out.at(tx, ty);
                value = std::max(value, c * tap.weight);
            }
        }
    return out;
}

// One pass of a box blur of half-width `reach` along x (step 1) or y.
void box_blur(Mask& mask, int reach, bool along_x)
{
    int length = along_x ? mask.width : mask.height;
    int lanes = along_x ? mask.height : mask.width;
    std::vector<float> line(static_cast<std::size_t>(length));
    float scale = 1.0f / static_cast<float>(2 * reach + 1);
    for (int lane = 0; lane < lanes; ++lane) {
        auto value = [&](int i) -> float& { return along_x ? mask.at(i, lane) : mask.at(lane, i); };
        for (int i = 0; i < length; ++i)
            line[static_cast<std::size_t>(i)] = value(i);
        float sum = 0;
        for (int i = -reach; i <= reach; ++i)
            if (i >= 0 && i < length)
                sum += line[static_cast<std::size_t>(i)];
        for (int i = 0; i < length; ++i) {
            value(i) = sum * scale;
            int leaving = i - reach;
            int entering = i + reach + 1;
            if (leaving >= 0)
                sum -= line[static_cast<std::size_t>(leaving)];
            if (entering < length)
                sum += line[static_cast<std::size_t>(entering)];
        }
    }
}

Mask effect_mask(Mask const& letters, TextEffect const& effect)
{
    if (effect.kind == TextEffect::Kind::Outline)
        return dilate(letters, effect.radius);
    Mask glow = dilate(letters, effect.radius / 2);
    int reach = std::max(1, static_cast<int>(std::lround(effect.radius / 2)));
    for (int pass = 0; pass < 2; ++pass) {
        box_blur(glow, reach, true);
        box_blur(glow, reach, false);
    }
    // A glow is strongest where it meets the letters.
    for (float& value : glow.values)
        value = std::min(1.0f, value * 2);
    return glow;
}

std::uint8_t channel(std::uint32_t rgb, int shift)
{
    return static_cast<std::uint8_t>((rgb >> shift) & 0xFF);
}

std::uint8_t to_byte(float value)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
}

}

TextImage TextRenderer::render(TextLayout const& layout, TextStyle const& style)
{
    if (layout.glyphs().empty())
        return {};
    bool has_effect = style.effect.kind != TextEffect::Kind::None && style.effect.radius > 0;
    int margin = OVERHANG + (has_effect ? static_cast<int>(std::ceil(style.effect.radius)) : 0);

    float left = 0;
    float right = layout.width();
    for (auto const& line : layout.lines()) {
        left = std::min(left, line.x);
        right = std::max(right, line.x + line.width);
    }
    float origin_x = std::floor(left) - static_cast<float>(margin);
    float origin_y = -static_cast<float>(margin);
    int width = static_cast<int>(std::ceil(right - origin_x)) + margin;
    int height = static_cast<int>(std::ceil(layout.height())) + 2 * margin;
    if (width > Bitmap::MAX_SIDE || height > Bitmap::MAX_SIDE)
        throw TextError("a text of " + std::to_string(width) + " x " + std::to_string(height)
            + " pixels is larger than a picture may be");

    Mask letters { width, height, std::vector<float>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f) };
    for (auto const& glyph : layout.glyphs())
        draw_glyph(letters, glyph, layout.size(), -origin_x, -origin_y);
    Mask effect = has_effect ? effect_mask(letters, style.effect) : Mask { width, height, {} };

    TextImage image { Bitmap(width, height), origin_x, origin_y };
    float fill[3] = { channel(style.color, 16) / 255.0f, channel(style.color, 8) / 255.0f, channel(style.color, 0) / 255.0f };
    float halo[3] = { channel(style.effect.color, 16) / 255.0f, channel(style.effect.color, 8) / 255.0f,
        channel(style.effect.color, 0) / 255.0f };
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = image.bitmap.row(y);
        for (int x = 0; x < width; ++x, out += 4) {
            float m = letters.at(x, y);
            float e = has_effect ? effect.at(x, y) * (1 - m) : 0.0f;
            if (m == 0 && e == 0)
                continue;
            for (int c = 0; c < 3; ++c)
                out[c] = to_byte(fill[c] * m + halo[c] * e);
            out[3] = to_byte(m + e);
        }
    }
    return image;
}

}
