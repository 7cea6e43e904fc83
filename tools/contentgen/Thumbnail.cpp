/*
 * Shrinks a sticker's picture by averaging areas, first across each row and then down the columns.
 * spans() works out, for one direction, which source cells each target cell covers and with what
 * share. shrink() applies these shares twice, with an intermediate picture of the target width and
 * the source's rows. of_sticker() checks the size first, as the pixel loops do no bounds checks of
 * their own.
 */
#include "tools/contentgen/Thumbnail.h"

#include "tools/contentgen/ContentError.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vx {

namespace {

// How much of source cell i falls in target cell j, for `count` source cells over `target` cells.
struct Span {
    int first;
    std::vector<double> weights;
};

// Five cells over two give a step of 2.5: the first target takes cells 0, 1 and 2 with weights
// 0.4, 0.4 and 0.2, the second cells 2, 3 and 4 with 0.2, 0.4 and 0.4. Each set adds up to 1,
// which keeps the brightness.
std::vector<Span> spans(int count, int target)
{
    double const step = static_cast<double>(count) / target;
    std::vector<Span> result(static_cast<std::size_t>(target));
    for (int j = 0; j < target; ++j) {
        double const from = j * step;
        double const to = (j + 1) * step;
        auto& span = result[static_cast<std::size_t>(j)];
        span.first = static_cast<int>(std::floor(from));
        // The limit keeps a rounding error in `to` from reaching a cell past the end.
        int const last = std::min(count, static_cast<int>(std::ceil(to)));
        for (int i = span.first; i < last; ++i)
            span.weights.push_back((std::min(to, i + 1.0) - std::max(from, static_cast<double>(i))) / step);
    }
    return result;
}

}

// Reads only the first `rows` rows, so `rows` must not exceed the source's height.
Bitmap Thumbnail::shrink(Bitmap const& source, int rows, int width, int height)
{
    // Premultiplied pixels average without fringes, so columns then rows is the whole filter.
    auto const across = spans(source.width(), width);
    auto const down = spans(rows, height);
    // Starts at zero, as the loop adds to it. Doubles keep the fractions, so rounding happens just
    // once, at the end.
    std::vector<double> narrow(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * 4);
    for (int y = 0; y < rows; ++y) {
        std::uint8_t const* row = source.row(y);
        for (int x = 0; x < width; ++x) {
            auto const& span = across[static_cast<std::size_t>(x)];
            double* out = &narrow[(static_cast<std::size_t>(y) * width + x) * 4];
            for (std::size_t k = 0; k < span.weights.size(); ++k)
                for (int c = 0; c < 4; ++c)
                    out[c] += span.weights[k] * row[(span.first + static_cast<int>(k)) * 4 + c];
        }
    }
    Bitmap result(width, height);
    for (int y = 0; y < height; ++y) {
        auto const& span = down[static_cast<std::size_t>(y)];
        std::uint8_t* out = result.row(y);
        // Counts channels rather than pixels, as all four are weighted alike.
        for (int x = 0; x < width * 4; ++x) {
            double sum = 0;
            for (std::size_t k = 0; k < span.weights.size(); ++k)
                sum += span.weights[k] * narrow[(static_cast<std::size_t>(span.first) + k) * width * 4 + x];
            out[x] = static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
        }
    }
    return result;
}

Bitmap Thumbnail::of_sticker(Bitmap const& sticker)
{
    // The width must match exactly, but extra height is accepted: rows below the picture, such as
    // a caption band, are left out.
    if (sticker.width() != STICKER_WIDTH || sticker.height() < PICTURE_ROWS)
        throw ContentError("a sticker of " + std::to_string(sticker.width()) + " x " + std::to_string(sticker.height())
            + " is not the " + std::to_string(STICKER_WIDTH) + " x " + std::to_string(PICTURE_ROWS)
            + " picture (and caption band) that thumbnails are made of");
    return shrink(sticker, PICTURE_ROWS, WIDTH, HEIGHT);
}

}
