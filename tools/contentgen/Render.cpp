/*
 * Every drawing here goes through frames(), which parses the text and turns both parse errors and
 * skipped content into a ContentError. The other methods then use only the first frame, to measure
 * it or to render it. draw() leaves size and placement to the caller, while draw_fitted() derives
 * them from the frame's bounds.
 */
#include "tools/contentgen/Render.h"

#include "tools/contentgen/ContentError.h"

#include "platform/vector/Rasteriser.h"
#include "platform/vector/SvgParser.h"

#include <cmath>

namespace vx {

std::vector<DrawingFrame> Render::frames(std::string const& svg, std::string const& where)
{
    std::vector<SvgParser::Issue> issues;
    std::vector<DrawingFrame> out;
    auto bytes = std::span(reinterpret_cast<std::uint8_t const*>(svg.data()), svg.size());
    try {
        out = SvgParser::parse(bytes, &issues);
    } catch (SvgError const& error) {
        throw ContentError(where + ": " + error.what());
    }
    // The parser reports skipped content without throwing, so the list is checked here. All issues
    // go into one message, so one run shows everything there is to correct.
    if (!issues.empty()) {
        std::string text = where + ": outside the drawing subset:";
        for (auto const& issue : issues)
            text += "\n  line " + std::to_string(issue.line) + ": " + issue.text;
        throw ContentError(text);
    }
    return out;
}

Rect Render::bounds(std::string const& svg, std::string const& where)
{
    return frames(svg, where).front().bounds();
}

Bitmap Render::draw(std::string const& svg, std::string const& where, int width, int height, Matrix const& to_bitmap)
{
    auto parsed = frames(svg, where);
    Bitmap bitmap(width, height);
    Rasteriser::render(parsed.front().root(), bitmap, to_bitmap);
    return bitmap;
}

Bitmap Render::draw_fitted(
    std::string const& svg, std::string const& where, double scale, double* pivot_x, double* pivot_y)
{
    auto parsed = frames(svg, where);
    Rect box = parsed.front().bounds();
    if (box.width <= 0 || box.height <= 0)
        throw ContentError(where + ": draws nothing");
    // A box from 2.3 to 10.6 at scale 2 starts at 2 and is ceil(8.6 * 2) = 18 pixels wide, with
    // the pivot at -4. Rounding the start down and the size up keeps the edges from being cut.
    double left = std::floor(box.x);
    double top = std::floor(box.y);
    int width = static_cast<int>(std::ceil((box.right() - left) * scale));
    int height = static_cast<int>(std::ceil((box.bottom() - top) * scale));
    *pivot_x = -left * scale;
    *pivot_y = -top * scale;
    Bitmap bitmap(width, height);
    // Scaling comes first, then the shift by the pivot, which is already in pixels: in that
    // example 2 goes to 4 - 4 = 0.
    Rasteriser::render(
        parsed.front().root(), bitmap, Matrix::translation(*pivot_x, *pivot_y) * Matrix::scaling(scale, scale));
    return bitmap;
}

}
