// What the end-to-end scenarios read from a picture they cannot decode themselves (the shared
// JPEG, a screenshot, a WebP sticker's first frame):
//     picture-stats FILE X Y WIDTH HEIGHT   ->  {"coloured": N, "ink_left": X0, "ink_right": X1}
// in a rectangle, how many pixels are strongly coloured and where the white ink begins and ends;
//     picture-stats FILE alpha [X Y]...     ->  {"area": [X, Y, WIDTH, HEIGHT], "alpha": [A...]}
// the rectangle around every pixel that is not fully transparent, and the alpha at each point.
#include "main/PictureInk.h"
#include "platform/codec/Jpeg.h"
#include "platform/codec/Png.h"
#include "platform/media/WebpDecoder.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

bool ends_with(std::string const& text, std::string const& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

vx::Bitmap decode(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    if (ends_with(path, ".jpg"))
        return vx::Jpeg::decode(bytes);
    if (ends_with(path, ".webp"))
        return vx::WebpDecoder::first_frame(bytes);
    return vx::Png::decode(bytes);
}

int alpha(vx::Bitmap const& picture, int x, int y)
{
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        throw std::invalid_argument(
            "the point " + std::to_string(x) + ", " + std::to_string(y) + " is off the picture");
    return static_cast<int>(picture.pixel(x, y) & 0xFF);
}

void print_alpha(vx::Bitmap const& picture, std::vector<std::string> const& points)
{
    int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (alpha(picture, x, y) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    std::cout << "{\"area\": [" << left << ", " << top << ", " << right - left + 1 << ", " << bottom - top + 1
              << "], \"alpha\": [";
    for (std::size_t i = 0; i + 1 < points.size(); i += 2)
        std::cout << (i ? ", " : "") << alpha(picture, std::stoi(points[i]), std::stoi(points[i + 1]));
    std::cout << "]}\n";
}

}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    bool alpha_mode = args.size() >= 2 && args[1] == "alpha" && args.size() % 2 == 0;
    if (!alpha_mode && args.size() != 5) {
        std::cerr << "usage: picture-stats FILE X Y WIDTH HEIGHT\n       picture-stats FILE alpha [X Y]...\n";
        return 2;
    }
    try {
        vx::Bitmap picture = decode(args[0]);
        if (alpha_mode) {
            print_alpha(picture, std::vector<std::string>(args.begin() + 2, args.end()));
            return 0;
        }
        auto ink = PictureInk::measure(
            picture, std::stoi(args[1]), std::stoi(args[2]), std::stoi(args[3]), std::stoi(args[4]));
        std::cout << "{\"coloured\": " << ink.coloured << ", \"ink_left\": " << ink.left
                  << ", \"ink_right\": " << ink.right << "}\n";
        return 0;
    } catch (std::exception const& failure) {
        std::cerr << "picture-stats: " << args[0] << ": " << failure.what() << "\n";
        return 1;
    }
}
