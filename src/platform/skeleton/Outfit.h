#pragma once

#include "platform/skeleton/BonePath.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vx {

class DrawingChild;
class DrawingDefinition;

// What to do to a skeleton's bones, as a value: in order, steps that give a bone the picture of a
// drawing child at `scale` times its size, tint it, hide it or show it. Bones are named by path,
// so one outfit dresses any skeleton of its pack; it holds the drawings it names, so it may
// outlive whoever made it. A SkeletonDresser puts it on.
class Outfit {
public:
    struct Step {
        enum class Kind { Dress, Hide, Show, Tint };
        Kind kind;
        BonePath bone;
        // Dress: the child and the drawing that holds it.
        std::shared_ptr<DrawingDefinition const> drawing {};
        DrawingChild const* child { nullptr };
        // Tint: 0xRRGGBB.
        std::uint32_t colour { 0xFFFFFF };
    };

    explicit Outfit(int scale = 1);

    int scale() const { return m_scale; }
    std::vector<Step> const& steps() const { return m_steps; }
    bool empty() const { return m_steps.empty(); }

    // The bone shows `child`, one of the children of `drawing`, and is shown.
    void dress(BonePath bone, std::shared_ptr<DrawingDefinition const> drawing, DrawingChild const& child);
    void hide(BonePath bone);
    void show(BonePath bone);
    // The bone's picture multiplied by 0xRRGGBB, and the bone shown.
    void tint(BonePath bone, std::uint32_t colour);

private:
    int m_scale;
    std::vector<Step> m_steps;
};

}
