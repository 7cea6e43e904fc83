#pragma once

#include "platform/geometry/Matrix.h"
#include "platform/geometry/Rect.h"
#include "platform/vector/ClipPath.h"
#include "platform/vector/Shape.h"

#include <memory>
#include <optional>
#include <vector>

namespace vx {

// One element of a parsed drawing: a group, or a shape, seen through its transform.
// Parsed once and never changed, so frames and instances share nodes freely.
struct DrawingNode {
    Matrix transform;
    double opacity { 1 };
    std::shared_ptr<ClipPath const> clip;
    std::optional<Shape> shape;
    std::vector<std::shared_ptr<DrawingNode const>> children;

    // How much of a stroke a box takes in: none, half its width on every side (what drawings
    // measure), or as far as any miter tip or square cap can reach (what a painter must cover).
    enum class Stroke { Excluded, HalfWidth, FullReach };

    // The box of everything the node draws seen through `to_target`; with `own_transform` false
    // the node's own transform is left out. Nothing when the node draws nothing.
    std::optional<Rect> bounds(
        Matrix const& to_target, bool own_transform = true, Stroke stroke = Stroke::HalfWidth) const;
};

}
