#pragma once

namespace vx {

// An axis-aligned box in drawing units. A box with no area still has a place, so a
// horizontal line keeps its length as its width.
struct Bounds {
    double x { 0 };
    double y { 0 };
    double width { 0 };
    double height { 0 };

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool operator==(Bounds const&) const = default;
};

}
