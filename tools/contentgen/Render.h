#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/geometry/Matrix.h"
#include "platform/geometry/Rect.h"
#include "platform/vector/DrawingFrame.h"

#include <string>
#include <vector>

namespace vx {

// Drawing generated SVG with the app's own parser and rasteriser, so what the tool measures
// and draws is what the app will.
class Render {
public:
    // Throws ContentError naming `where` for a document the app cannot read, and for anything
    // the drawing subset would skip: generated art must draw completely.
    static std::vector<DrawingFrame> frames(std::string const& svg, std::string const& where);
    static Rect bounds(std::string const& svg, std::string const& where);
    // The document's first frame on a transparent bitmap of the given size.
    static Bitmap draw(
        std::string const& svg, std::string const& where, int width, int height, Matrix const& to_bitmap);
    // The frame's box, rounded out to whole units, at `scale`; `pivot` gets the bitmap point
    // of the document's origin.
    static Bitmap draw_fitted(
        std::string const& svg, std::string const& where, double scale, double* pivot_x, double* pivot_y);
};

}
