#pragma once

#include "platform/codec/Bitmap.h"

// One drawing made from an item's drawing definition, as the catalogue uses it: its measured
// size in its own units and drawing it into a bitmap.
class ItemDrawing {
public:
    virtual ~ItemDrawing() = default;

    virtual double width() const = 0;
    virtual double height() const = 0;
    // Draws scaled by scale on both axes with the drawing's origin at (origin_x, origin_y)
    // of target; what falls outside target is cut off.
    virtual void draw(vx::Bitmap& target, double scale, double origin_x, double origin_y) const = 0;
};
