#pragma once

#include "platform/codec/Bitmap.h"

namespace vx {

// An emoji's catalogue thumbnail made from its shared sticker picture.
class Thumbnail {
public:
    static constexpr int STICKER_WIDTH = 720;
    static constexpr int WIDTH = 540;
    static constexpr int HEIGHT = 288;
    // Rows of the sticker above its caption band: the picture the app shows over the band.
    static constexpr int PICTURE_ROWS = 379;

    // The sticker's picture rows shrunk to WIDTH x HEIGHT, each pixel the area mean of what it
    // covers. Throws ContentError for a sticker of another width or with fewer rows.
    static Bitmap of_sticker(Bitmap const& sticker);
    // The top `rows` rows of `source` shrunk to width x height by area means.
    static Bitmap shrink(Bitmap const& source, int rows, int width, int height);
};

}
