#include "platform/media/StickerCanvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vx {

namespace {

// Farther than any two pixels can be, yet small enough to keep the sums below exact.
constexpr double FAR = 1e10;

// Squared distances along one line to the nearest marked point (0 where marked, FAR where
// not), by the lower envelope of parabolas (Felzenszwalb and Huttenlocher), into `line`.
// `source` holds the line as it was; a line with no marked point is left as it is.
void distance_line(
    std::vector<double>& line, std::vector<double>& source, std::vector<double>& bounds, std::vector<int>& apex)
{
    if (std::ranges::find_if(line, [](double value) { return value < FAR; }) == line.end())
        return;
    int n = static_cast<int>(line.size());
    source = line;
    bounds.assign(static_cast<std::size_t>(n) + 1, 0);
    apex.assign(static_cast<std::size_t>(n), 0);
    auto crossing = [&](int q, int p) {
        return ((source[q] + double(q) * q) - (source[p] + double(p) * p)) / (2.0 * q - 2.0 * p);
    };
    int k = 0;
    bounds[0] = -FAR;
    bounds[1] = FAR;
    for (int q = 1; q < n; ++q) {
        double s = crossing(q, apex[k]);
        while (s <= bounds[k]) {
            --k;
            s = crossing(q, apex[k]);
        }
        ++k;
        apex[k] = q;
        bounds[k] = s;
        bounds[k + 1] = FAR;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (bounds[k + 1] < q)
            ++k;
        int p = apex[k];
        line[q] = double(q - p) * (q - p) + source[p];
    }
}

// The smallest area holding every pixel of at least `alpha`; empty if none is.
StickerCanvas::Area area_of_alpha(Bitmap const& picture, int alpha)
{
    int left = picture.width();
    int top = picture.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        auto const* row = picture.row(y);
        for (int x = 0; x < picture.width(); ++x) {
            if (row[x * 4 + 3] < alpha)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    return { left, top, right - left + 1, bottom - top + 1 };
}

// The part of the picture an outline of `reach` pixels around its half-opaque pixels can touch.
StickerCanvas::Area outline_area(Bitmap const& picture, int reach)
{
    auto art = area_of_alpha(picture, 128);
    if (art.empty())
        return art;
    int left = std::max(0, art.x - reach);
    int top = std::max(0, art.y - reach);
    int right = std::min(picture.width(), art.x + art.width + reach);
    int bottom = std::min(picture.height(), art.y + art.height + reach);
    return { left, top, right - left, bottom - top };
}

// Squared distance of every pixel of the area to the nearest half-opaque one, row by row. No
// half-opaque pixel lies outside the area, so what is outside changes none of them.
std::vector<double> distances(Bitmap const& picture, StickerCanvas::Area const& area)
{
    int width = area.width;
    int height = area.height;
    std::vector<double> field(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        auto const* row = picture.row(area.y + y) + static_cast<std::ptrdiff_t>(area.x) * 4;
        for (int x = 0; x < width; ++x)
            field[static_cast<std::size_t>(y) * width + x] = row[x * 4 + 3] >= 128 ? 0 : FAR;
    }
    std::vector<double> line;
    std::vector<double> source;
    std::vector<double> envelope;
    std::vector<int> at;
    line.resize(static_cast<std::size_t>(height));
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y)
            line[static_cast<std::size_t>(y)] = field[static_cast<std::size_t>(y) * width + x];
        distance_line(line, source, envelope, at);
        for (int y = 0; y < height; ++y)
            field[static_cast<std::size_t>(y) * width + x] = line[static_cast<std::size_t>(y)];
    }
    line.resize(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::copy_n(field.begin() + static_cast<std::ptrdiff_t>(y) * width, width, line.begin());
        distance_line(line, source, envelope, at);
        std::copy_n(line.begin(), width, field.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    return field;
}

}

StickerCanvas::Area StickerCanvas::Area::joined(Area const& other) const
{
    if (empty())
        return other;
    if (other.empty())
        return *this;
    int left = std::min(x, other.x);
    int top = std::min(y, other.y);
    int right = std::max(x + width, other.x + other.width);
    int bottom = std::max(y + height, other.y + other.height);
    return { left, top, right - left, bottom - top };
}

StickerCanvas::Area StickerCanvas::drawn_area(Bitmap const& picture)
{
    return area_of_alpha(picture, 1);
}

StickerCanvas::Placement StickerCanvas::fit(Area const& area, int side, int margin)
{
    if (area.empty())
        return {};
    double inner = side - 2.0 * margin;
    double scale = std::min(inner / area.width, inner / area.height);
    return { scale, (side - area.width * scale) / 2 - area.x * scale,
        (side - area.height * scale) / 2 - area.y * scale };
}

void StickerCanvas::add_outline(Bitmap& picture, int width, std::uint32_t rgb)
{
    if (width <= 0 || picture.empty())
        return;
    // Full up to `width` pixels out, then soft over one more, like the antialiased art.
    int const reach = width + 1;
    auto area = outline_area(picture, reach);
    if (area.empty())
        return;
    auto field = distances(picture, area);
    std::uint8_t const colour[3]
        = { static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb) };
    auto const out_of_reach = double(reach) * reach;
    for (int y = 0; y < area.height; ++y) {
        auto* row = picture.row(area.y + y) + static_cast<std::ptrdiff_t>(area.x) * 4;
        for (int x = 0; x < area.width; ++x) {
            auto squared = field[static_cast<std::size_t>(y) * area.width + x];
            auto* p = row + x * 4;
            // Nothing shows through an opaque pixel, and a far one gets no outline.
            if (p[3] == 255 || squared >= out_of_reach)
                continue;
            auto distance = static_cast<float>(std::sqrt(squared));
            float coverage = std::clamp(static_cast<float>(width) + 1.0f - distance, 0.0f, 1.0f);
            if (coverage <= 0)
                continue;
            // The picture over the outline; both premultiplied.
            float under = coverage * (255.0f - p[3]) / 255.0f;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(std::lround(p[c] + colour[c] * under));
            p[3] = static_cast<std::uint8_t>(std::lround(p[3] + 255.0f * under));
        }
    }
}

}
