#pragma once

#include "platform/codec/Bitmap.h"

namespace vx {

// A drawn text. The bitmap has a margin around the layout's box for strokes that overhang it and
// for the glow or outline; `left` and `top` say where its top-left corner lies relative to the
// box (both 0 or negative).
struct TextImage {
    Bitmap bitmap;
    float left { 0 };
    float top { 0 };
};

}
