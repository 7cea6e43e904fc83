#pragma once

#include "platform/geometry/Matrix.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/skeletondata/BoneTransform.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vx {

class Skeleton;
class Texture;

// One bone of a skeleton instance: its pose comes from the skeleton's animation, what it shows
// can be changed here. A bone shows, in this order of precedence: a texture set on it, else its
// child skeleton or the pack picture its animation selects.
class Bone {
public:
    Bone(Skeleton& skeleton, int index, std::unique_ptr<Skeleton> child);
    ~Bone();
    Bone(Bone&&) noexcept;
    Bone& operator=(Bone&&) noexcept;

    std::string const& name() const;
    int index() const { return m_index; }
    Skeleton& skeleton() const { return *m_skeleton; }
    // Null for a root bone.
    Bone* parent() const;
    // The instance of the child skeleton this bone shows, or null.
    Skeleton* child() const { return m_child.get(); }

    // The animated place in the parent bone's space, as of the last layout.
    BoneTransform const& pose() const;
    // From the bone's space to its skeleton's space, as of the last layout.
    Matrix const& world() const;
    // The pack picture the bone shows now (an index into the pack's pictures), or -1.
    int picture() const;

    // Shows `texture` instead of what the bone showed, its top-left corner at `offset` in the
    // bone's own space, so it follows the bone's animated place, turn and scale. `region` is the
    // part of the texture shown, in its pixels (all of it by default), so that many bones can
    // share one page and draw in one batch.
    void set_texture(std::shared_ptr<Texture> texture, Point offset = {}, std::optional<Rect> region = std::nullopt);
    // Back to the pack's picture or child skeleton.
    void clear_texture();
    std::shared_ptr<Texture> const& texture() const { return m_texture; }
    Point offset() const { return m_offset; }
    // The pixels of the texture the bone shows; empty without texture.
    Rect const& region() const { return m_region; }

    // A hidden bone draws nothing of its own (nor its child skeleton); bones parented to it
    // still draw.
    bool visible() const { return m_visible; }
    void set_visible(bool value) { m_visible = value; }
    // 0xRRGGBB multiplied into the bone's picture or texture; white leaves it as it is.
    std::uint32_t color() const { return m_color; }
    void set_color(std::uint32_t rgb) { m_color = rgb; }

private:
    Skeleton* m_skeleton;
    int m_index;
    std::unique_ptr<Skeleton> m_child;
    std::shared_ptr<Texture> m_texture;
    Point m_offset;
    Rect m_region;
    bool m_visible { true };
    std::uint32_t m_color { 0xFFFFFF };
};

}
