#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/geometry/Matrix.h"
#include "platform/vector/DrawingNode.h"

#include <optional>
#include <string_view>

namespace vx {

// Draws parsed drawings with cairo. The antialiasing quality is app-wide, like a stage's.
class Rasteriser {
public:
    // "low" draws without antialiasing; "medium", "high" and "best" ask cairo for its fast,
    // good and best antialiasing.
    enum class Quality { Low, Medium, High, Best };

    static std::optional<Quality> parse_quality(std::string_view name);
    static Quality quality() { return s_quality; }
    static void set_quality(Quality quality) { s_quality = quality; }
    // Back to "medium", the start-up's choice.
    static void reset() { s_quality = Quality::Medium; }

    // Composites the node over what the target holds. With `own_transform` false the node's own
    // transform is left out, so it is drawn in its own coordinates.
    static void render(DrawingNode const& node, Bitmap& target, Matrix const& to_target, bool own_transform = true);

    // A transparent bitmap of the box at `scale`, the box's top-left corner on the bitmap's
    // origin; its sides are the scaled box's, fractions dropped. Throws std::invalid_argument
    // when a side would pass Bitmap::MAX_SIDE or the scale is not positive.
    static Bitmap rasterise(DrawingNode const& node, Rect const& box, double scale, bool own_transform = true);

private:
    static Quality s_quality;
};

}
