#pragma once

#include "platform/codec/Bitmap.h"

#include <algorithm>

// What a caption test reads from a drawn band (white letters on a dark band): how many pixels are
// strongly coloured, which only emoji make, and where the white ink begins and ends.
struct PictureInk {
    int coloured { 0 };
    int left { -1 };
    int right { -1 };

    static PictureInk measure(vx::Bitmap const& picture, int x0, int y0, int width, int height)
    {
        PictureInk ink;
        int x1 = std::min(picture.width(), x0 + width);
        int y1 = std::min(picture.height(), y0 + height);
        for (int y = std::max(0, y0); y < y1; ++y)
            for (int x = std::max(0, x0); x < x1; ++x) {
                auto p = picture.pixel(x, y);
                int r = static_cast<int>(p >> 24), g = static_cast<int>((p >> 16) & 0xFF),
                    b = static_cast<int>((p >> 8) & 0xFF);
                if (std::max({ r, g, b }) - std::min({ r, g, b }) > 80)
                    ++ink.coloured;
                if (std::min({ r, g, b }) > 200) {
                    ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                }
            }
        return ink;
    }
};
