#pragma once

#include "platform/geometry/Matrix.h"
#include "platform/geometry/Rect.h"
#include "platform/skeleton/Bone.h"
#include "platform/skeletondata/BoneTransform.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class Animation;
class SkeletonClock;
class SkeletonData;
class SkeletonDisplay;
class SkeletonFactory;
class Texture;

// An instance of one skeleton of a pack, with instances of its child skeletons. It holds its
// own pose: an animation and how far it has played. Time moves only through advance(), which a
// SkeletonClock calls for the skeletons added to it.
class Skeleton {
public:
    enum class Search {
        // Only this skeleton's own bones.
        OWN,
        // Own bones first, in bone order; then each child skeleton, in the order of the bones that
        // show them, searched the same way (so the nearest, first-drawn match wins).
        DEEP,
    };

    // Made by SkeletonFactory::build; `skeleton` is an index into the factory's pack.
    Skeleton(std::shared_ptr<SkeletonFactory> factory, int skeleton);
    ~Skeleton();
    Skeleton(Skeleton const&) = delete;
    Skeleton& operator=(Skeleton const&) = delete;

    std::string const& name() const;
    SkeletonData const& data() const { return *m_data; }
    SkeletonFactory& factory() const { return *m_factory; }

    // What callers put on the display tree. It draws the bones in bone order, child skeletons
    // in the place of the bones that show them.
    std::shared_ptr<SkeletonDisplay> const& display() const { return m_display; }

    std::span<Bone> bones() { return m_bones; }
    std::span<Bone const> bones() const { return m_bones; }
    Bone* find_bone(std::string_view bone_name, Search search = Search::OWN);

    // Starts an animation of this skeleton from its beginning. An unknown name changes
    // nothing and returns false. Child skeletons play their own: bone.child()->play(...).
    bool play(std::string_view animation_name);
    // Null until an animation is played: the bones then stand at rest.
    Animation const* animation() const { return m_animation; }
    // Seconds into the animation.
    double time() const { return m_time; }

    // Moves this skeleton's animation and those of its child skeletons on, then lays them out.
    void advance(double seconds);
    // Poses every bone for the current time and works out where it lies, here and in the
    // child skeletons. advance() and play() do it; call it after changing bones to read
    // bounds or world transforms at once.
    void update_layout();

    // Pack pictures drawn from `page` instead of the factory's atlas: those whose entry of `uv`
    // (by picture index, 0..1 across and down the page) has an area. Child skeletons draw from
    // their root's page. A null page goes back to the atlas.
    void set_picture_page(std::shared_ptr<Texture> page, std::vector<Rect> uv);
    Texture const* picture_page() const { return m_picture_page.get(); }
    // The picture's place on the page, or nullptr when it is drawn from the atlas.
    Rect const* picture_uv(int picture) const;

    BoneTransform const& pose(int bone) const { return m_pose[static_cast<std::size_t>(bone)]; }
    Matrix const& world(int bone) const { return m_world[static_cast<std::size_t>(bone)]; }
    int picture(int bone) const { return m_pictures[static_cast<std::size_t>(bone)]; }

private:
    friend class SkeletonClock;

    void step(double seconds);
    void apply_animation();

    std::shared_ptr<SkeletonFactory> m_factory;
    SkeletonData const* m_data;
    std::vector<Bone> m_bones;
    std::vector<BoneTransform> m_pose;
    std::vector<Matrix> m_world;
    std::vector<int> m_pictures;
    Animation const* m_animation { nullptr };
    double m_time { 0 };
    std::shared_ptr<SkeletonDisplay> m_display;
    SkeletonClock* m_clock { nullptr };
    std::shared_ptr<Texture> m_picture_page;
    std::vector<Rect> m_picture_uv;
};

}
