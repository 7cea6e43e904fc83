#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/geometry/Point.h"
#include "platform/skeleton/BonePath.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vx {

class Bone;
class DrawingChild;
class DrawingDefinition;
class Outfit;
class Skeleton;
class Texture;
class WorkerPool;

// Puts outfits on one skeleton. A dressing draws the pictures of the outfit's children on a
// worker pool while the calling thread waits, applies the steps in order, then packs every
// picture the bones hold and the pack pictures the skeleton shows onto one page of its own, so
// the dressed skeleton draws in one batch. A bone keeps its picture until it is dressed again or
// the skeleton is stripped. A child is drawn again only when no recent dressing drew it at that
// scale: a picture is kept for reuse until three strips pass without it worn (an avatar may be
// stripped twice between one look and the next), so dressing the same outfit again draws
// nothing and gives the same pixels. Must not outlive the skeleton; its page is released when it
// goes.
class SkeletonDresser {
public:
    // A child `scale` times its size, the top-left corner of its bounds on the origin. Runs on the
    // pool's threads: it may read the drawing and nothing else that is shared.
    using Rasterise = std::function<Bitmap(DrawingChild const& child, int scale)>;

    // `name` leads the lines it logs.
    SkeletonDresser(Skeleton& skeleton, std::string name, Rasterise rasterise);
    ~SkeletonDresser();
    SkeletonDresser(SkeletonDresser const&) = delete;
    SkeletonDresser& operator=(SkeletonDresser const&) = delete;

    // Throws SkeletonError, changing nothing, when the outfit names a bone the skeleton lacks.
    // A child that cannot be drawn leaves its bone without picture and is logged; the rest of the
    // outfit goes on.
    void dress(Outfit const& outfit, WorkerPool& pool);
    // Every picture taken off its bone and the page released; what is shown is left as it is.
    void strip();

private:
    struct Picture {
        Bone* bone;
        std::shared_ptr<Bitmap const> bitmap;
        // Where the bitmap's top-left corner lies in the bone's space.
        Point offset;
    };

    // A picture drawn before, kept with the drawing so that its child's address names it alone.
    struct Drawn {
        std::shared_ptr<DrawingDefinition const> drawing;
        std::shared_ptr<Bitmap const> bitmap;
        // The strip count when it was last worn.
        unsigned worn;
    };
    using DrawnKey = std::pair<DrawingChild const*, int>;

    std::vector<Bone*> bones_of(Outfit const& outfit) const;
    // One bitmap per step: the picture of each bone's last Dress step, null for the others and
    // for a child that draws nothing or failed.
    std::vector<std::shared_ptr<Bitmap const>> draw(
        Outfit const& outfit, std::vector<Bone*> const& bones, WorkerPool& pool);
    void apply(
        Outfit const& outfit, std::vector<Bone*> const& bones, std::vector<std::shared_ptr<Bitmap const>> const& drawn);
    // The pack pictures the skeleton and its child skeletons show now.
    std::set<int> shown_pictures() const;
    void collect_shown_pictures(
        Skeleton& skeleton, std::set<Bone const*> const& dressed, std::set<int>& pictures) const;
    // Packs every bone's picture and the pack pictures shown onto a new page and points the bones
    // at it; the page before is released.
    void pack();

    Skeleton& m_skeleton;
    std::string m_name;
    Rasterise m_rasterise;
    // By path, not by address: the page is packed in this order where sizes tie, so the same
    // outfit packs the same page (and draws the same pixels) wherever the bones lie in memory.
    std::map<BonePath, Picture> m_pictures;
    // Normally one page; more only for an outfit too large for one.
    std::vector<std::shared_ptr<Texture>> m_pages;
    // The pack pictures the page holds.
    std::set<int> m_page_pictures;
    // Child and scale to its picture.
    std::map<DrawnKey, Drawn> m_drawn;
    unsigned m_strips { 0 };
};

}
