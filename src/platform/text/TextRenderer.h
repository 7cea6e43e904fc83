#pragma once

#include "platform/text/TextImage.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextStyle.h"

namespace vx {

// Rasterises a layout with FreeType into a premultiplied bitmap: the letters in the style's
// colour over its glow or outline. A layout without visible glyphs gives an empty bitmap.
class TextRenderer {
public:
    // Throws TextError when the picture would pass Bitmap::MAX_SIDE.
    static TextImage render(TextLayout const& layout, TextStyle const& style);
};

}
