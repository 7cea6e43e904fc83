#pragma once

#include "platform/gfx/DisplayObject.h"

namespace vx {

class Skeleton;

// The display object of a skeleton instance: one textured quad per visible bone, in bone order,
// a child skeleton drawn in the place of the bone that shows it. Hit tests follow the quads.
class SkeletonDisplay : public DisplayObject {
public:
    explicit SkeletonDisplay(Skeleton& skeleton);

    // Null once the skeleton is gone; the display then draws nothing.
    Skeleton* skeleton() const { return m_skeleton; }
    void detach() { m_skeleton = nullptr; }

    void render(Painter& painter, float parent_alpha) override;
    DisplayObject* hit_test(Point local) override;

protected:
    Rect bounds_through(Matrix const& to_space) const override;

private:
    void ask_for_next_pose() const;

    Skeleton* m_skeleton;
};

}
