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

    float* row(int y) { return values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
    float const* row(int y) const
    {
        return values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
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
            float& value = mask.row(y)[x];
            value = value + c * (1 - value);
        }
    }
}

// Colour glyphs (emoji) keep their own colours: they are drawn into a layer of their own,
// premultiplied RGBA as floats, which lies over the letters.
struct Colours {
    int width;
    std::vector<float> values;

    float* at(int x, int y)
    {
        return values.data()
            + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }
};

void draw_picture(
    Colours& colours, Mask& cover, TextLayout::Glyph const& glyph, float size, float origin_x, float origin_y)
{
    FontFace::Picture const* picture = glyph.face->picture(glyph.id, size);
    if (!picture)
        return;
    if (colours.values.empty())
        colours.values.assign(cover.values.size() * 4, 0.0f);
    // Pictures sit on whole pixels, as they were scaled.
    int left = static_cast<int>(std::lround(glyph.x + origin_x)) + picture->left;
    int top = static_cast<int>(std::lround(glyph.y + origin_y)) + picture->top;
    for (int row = 0; row < picture->bitmap.height(); ++row) {
        int y = top + row;
        if (y < 0 || y >= cover.height)
            continue;
        std::uint8_t const* source = picture->bitmap.row(row);
        for (int column = 0; column < picture->bitmap.width(); ++column) {
            int x = left + column;
            std::uint8_t const* p = source + column * 4;
            if (x < 0 || x >= cover.width || p[3] == 0)
                continue;
            float alpha = static_cast<float>(p[3]) / 255.0f;
            float* out = colours.at(x, y);
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<float>(p[c]) / 255.0f + out[c] * (1 - alpha);
            out[3] = alpha + out[3] * (1 - alpha);
            float& covered = cover.row(y)[x];
            covered = alpha + covered * (1 - alpha);
        }
    }
}

// Grows the letters by `radius`, with a soft last pixel: a pixel takes the strongest letter pixel
// within the radius, weighed down on the rim. Gathered a source row at a time: for each distance j,
// the running maximum over |dx| <= j is shared by every target row, and because the weights fall
// as |dx| grows, weighing those maxima gives the same result as weighing each neighbour.
Mask dilate(Mask const& source, float radius)
{
    int const width = source.width;
    int const reach = static_cast<int>(std::ceil(radius));
    struct Term {
        int dy;
        int j;
        float weight;
    };
    std::vector<Term> terms;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int j = 0; j <= reach; ++j) {
            auto weight_at = [&](int dx) {
                return std::clamp(
                    radius + 0.5f - std::hypot(static_cast<float>(dx), static_cast<float>(dy)), 0.0f, 1.0f);
            };
            float weight = weight_at(j);
            if (weight <= 0)
                break;
            // A wider window of the same weight covers this one.
            if (j < reach && weight_at(j + 1) == weight)
                continue;
            terms.push_back({ dy, j, weight });
        }

    Mask out { width, source.height, std::vector<float>(source.values.size(), 0.0f) };
    std::vector<float> maxima(static_cast<std::size_t>((reach + 1) * width));
    for (int y = 0; y < source.height; ++y) {
        float const* row = source.row(y);
        std::copy(row, row + width, maxima.begin());
        for (int j = 1; j <= reach; ++j) {
            float const* narrower = &maxima[static_cast<std::size_t>((j - 1) * width)];
            float* wider = &maxima[static_cast<std::size_t>(j * width)];
            std::copy(narrower, narrower + width, wider);
            // Past the edges there is nothing; split so that each loop is branch-free.
            for (int x = j; x < width; ++x)
                wider[x] = std::max(wider[x], row[x - j]);
            for (int x = 0; x + j < width; ++x)
                wider[x] = std::max(wider[x], row[x + j]);
        }
        for (Term const& term : terms) {
            int target_y = y + term.dy;
            if (target_y < 0 || target_y >= source.height)
                continue;
            float const* window = &maxima[static_cast<std::size_t>(term.j * width)];
            float* target = out.row(target_y);
            for (int x = 0; x < width; ++x)
                target[x] = std::max(target[x], window[x] * term.weight);
        }
    }
    return out;
}

// A box blur of half-width `reach` along each row, from `from` into `to`. A row's running sum is
// a chain of dependent additions; advancing a block of rows side by side lets the chains overlap.
void blur_rows(Mask const& from, Mask& to, int reach)
{
    constexpr int BLOCK = 8;
    int const length = from.width;
    float const scale = 1.0f / static_cast<float>(2 * reach + 1);
    for (int first = 0; first < from.height; first += BLOCK) {
        int const rows = std::min(BLOCK, from.height - first);
        float const* in[BLOCK];
        float* out[BLOCK];
        float sums[BLOCK] = {};
        for (int b = 0; b < rows; ++b) {
            in[b] = from.row(first + b);
            out[b] = to.row(first + b);
            for (int i = 0; i <= reach && i < length; ++i)
                sums[b] += in[b][i];
        }
        for (int i = 0; i < length; ++i) {
            for (int b = 0; b < rows; ++b)
                out[b][i] = sums[b] * scale;
            if (i - reach >= 0)
                for (int b = 0; b < rows; ++b)
                    sums[b] -= in[b][i - reach];
            if (i + reach + 1 < length)
                for (int b = 0; b < rows; ++b)
                    sums[b] += in[b][i + reach + 1];
        }
    }
}

// The same along each column; the running sums of all columns advance together, a row at a time.
void blur_columns(Mask const& from, Mask& to, int reach)
{
    int const width = from.width;
    int const length = from.height;
    float const scale = 1.0f / static_cast<float>(2 * reach + 1);
    std::vector<float> sums(static_cast<std::size_t>(width), 0.0f);
    for (int i = 0; i <= reach && i < length; ++i) {
        float const* in = from.row(i);
        for (int x = 0; x < width; ++x)
            sums[static_cast<std::size_t>(x)] += in[x];
    }
    for (int i = 0; i < length; ++i) {
        float* out = to.row(i);
        for (int x = 0; x < width; ++x)
            out[x] = sums[static_cast<std::size_t>(x)] * scale;
        if (i - reach >= 0) {
            float const* leaving = from.row(i - reach);
            for (int x = 0; x < width; ++x)
                sums[static_cast<std::size_t>(x)] -= leaving[x];
        }
        if (i + reach + 1 < length) {
            float const* entering = from.row(i + reach + 1);
            for (int x = 0; x < width; ++x)
                sums[static_cast<std::size_t>(x)] += entering[x];
        }
    }
}

Mask effect_mask(Mask const& letters, TextEffect const& effect)
{
    if (effect.kind == TextEffect::Kind::Outline)
        return dilate(letters, effect.radius);
    Mask glow = dilate(letters, effect.radius / 2);
    Mask scratch { glow.width, glow.height, std::vector<float>(glow.values.size()) };
    int reach = std::max(1, static_cast<int>(std::lround(effect.radius / 2)));
    // Two box blurs each way come close to a gaussian.
    for (int pass = 0; pass < 2; ++pass) {
        blur_rows(glow, scratch, reach);
        blur_columns(scratch, glow, reach);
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
    // Rounds like lround; clamping the integer instead of the float keeps the loop free of
    // branches and calls into libm.
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(value * 255 + 0.5f), 0, 255));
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

    Mask letters { width, height,
        std::vector<float>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f) };
    Colours colours { width, {} };
    // What the effect surrounds: the letters and the pictures; only made when there are pictures.
    Mask shapes { width, height, {} };
    for (auto const& glyph : layout.glyphs()) {
        if (!glyph.face->is_colour()) {
            draw_glyph(letters, glyph, layout.size(), -origin_x, -origin_y);
            continue;
        }
        if (shapes.values.empty())
            shapes.values.assign(letters.values.size(), 0.0f);
        draw_picture(colours, shapes, glyph, layout.size(), -origin_x, -origin_y);
    }
    if (!shapes.values.empty())
        for (std::size_t i = 0; i < shapes.values.size(); ++i)
            shapes.values[i] = letters.values[i] + shapes.values[i] * (1 - letters.values[i]);
    Mask effect
        = has_effect ? effect_mask(shapes.values.empty() ? letters : shapes, style.effect) : Mask { width, height, {} };

    TextImage image { Bitmap(width, height), origin_x, origin_y };
    float fill[3]
        = { channel(style.color, 16) / 255.0f, channel(style.color, 8) / 255.0f, channel(style.color, 0) / 255.0f };
    float halo[3] = { channel(style.effect.color, 16) / 255.0f, channel(style.effect.color, 8) / 255.0f,
        channel(style.effect.color, 0) / 255.0f };
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = image.bitmap.row(y);
        float const* letter_row = letters.row(y);
        float const* effect_row = has_effect ? effect.row(y) : nullptr;
        float const* shape_row = shapes.values.empty() ? letter_row : shapes.row(y);
        float* colour_row = colours.values.empty() ? nullptr : colours.at(0, y);
        for (int x = 0; x < width; ++x, out += 4) {
            float m = letter_row[x];
            float e = effect_row ? effect_row[x] * (1 - shape_row[x]) : 0.0f;
            float base[4] = { fill[0] * m + halo[0] * e, fill[1] * m + halo[1] * e, fill[2] * m + halo[2] * e, m + e };
            if (colour_row) {
                float const* picture = colour_row + static_cast<std::ptrdiff_t>(x) * 4;
                for (int c = 0; c < 4; ++c)
                    base[c] = picture[c] + base[c] * (1 - picture[3]);
            }
            for (int c = 0; c < 4; ++c)
                out[c] = to_byte(base[c]);
        }
    }
    return image;
}

}
