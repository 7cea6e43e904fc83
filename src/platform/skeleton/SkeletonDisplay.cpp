/*
 * Draws a skeleton, hit-tests it and measures it from one walk over its bones, so all three agree
 * on which quads there are and where they lie. for_each_quad() turns each visible bone into a quad
 * and goes down into child skeletons; render(), hit_test() and bounds_through() each pass it a
 * visitor, after checking that the skeleton has not been detached. After drawing, render() asks
 * the stage for a frame at the time the skeleton's clock expects its next pose.
 */
#include "platform/skeleton/SkeletonDisplay.h"

#include "platform/gfx/Painter.h"
#include "platform/gfx/Stage.h"
#include "platform/gfx/Texture.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeleton/SkeletonFactory.h"

namespace vx {

namespace {

// What one bone draws: a texture set on it, or a pack picture (texture null).
struct BoneQuad {
    Texture const* texture;
    int picture;
    Rect area;
    Matrix place;
    std::uint32_t tint;
    // The part of the texture drawn, 0..1 across and down.
    Rect uv;
};

// Calls visit(quad) for each quad of the skeleton, in drawing order, placed in the space that
// `to_space` maps the skeleton's space to.
template<typename Visit> void for_each_quad(Skeleton const& skeleton, Matrix const& to_space, Visit&& visit)
{
    auto const& pictures = skeleton.factory().pack().pictures();
    for (auto const& bone : skeleton.bones()) {
        // A hidden bone takes the whole child skeleton it shows with it.
        if (!bone.visible())
            continue;
        Matrix const world = to_space * bone.world();
        // A texture set on the bone wins over a child skeleton, and that over a pack picture.
        if (auto const& texture = bone.texture()) {
            Point const offset = bone.offset();
            Rect const& region = bone.region();
            auto const pixel_width = static_cast<float>(texture->pixel_width());
            auto const pixel_height = static_cast<float>(texture->pixel_height());
            // The region is in texture pixels: 32 wide at x 64 on a texture 256 wide gives uv x
            // 0.25 and width 0.125, and at a texture scale of 2 it covers 16 units.
            visit(BoneQuad { texture.get(), -1,
                { offset.x, offset.y, region.width / texture->scale(), region.height / texture->scale() }, world,
                bone.color(),
                { region.x / pixel_width, region.y / pixel_height, region.width / pixel_width,
                    region.height / pixel_height } });
        } else if (auto const* child = bone.child()) {
            for_each_quad(*child, world, visit);
        } else if (int const index = bone.picture(); index >= 0) {
            // The pivot lands on the bone's origin, so a 40 by 20 picture with pivot (20, 10)
            // spans -20 to 20 across and -10 to 10 down.
            auto const& picture = pictures[static_cast<std::size_t>(index)];
            Rect const area { -picture.pivot.x, -picture.pivot.y, static_cast<float>(picture.bitmap.width()),
                static_cast<float>(picture.bitmap.height()) };
            visit(BoneQuad { nullptr, index, area, world, bone.color(), {} });
        }
    }
}

bool covers(BoneQuad const& quad, Point point)
{
    Matrix const& m = quad.place;
    // A bone scaled flat has no inverse to take the point back through, and covers nothing.
    if (m.a * m.d - m.b * m.c == 0)
        return false;
    return quad.area.contains(m.inverted().apply(point));
}

}

SkeletonDisplay::SkeletonDisplay(Skeleton& skeleton)
    : m_skeleton(&skeleton)
{
}

void SkeletonDisplay::render(Painter& painter, float parent_alpha)
{
    if (!m_skeleton)
        return;
    float const alpha = parent_alpha * this->alpha();
    auto& factory = m_skeleton->factory();
    auto const& atlas = factory.atlas();
    for_each_quad(*m_skeleton, Matrix::identity(), [&](BoneQuad const& quad) {
        if (quad.texture) {
            painter.draw_texture_region(*quad.texture, quad.area, quad.uv, quad.place, alpha, quad.tint);
            return;
        }
        // The root's own page, when it holds the picture, keeps its avatar in one batch.
        if (auto const* uv = m_skeleton->picture_uv(quad.picture)) {
            painter.draw_texture_region(*m_skeleton->picture_page(), quad.area, *uv, quad.place, alpha, quad.tint);
            return;
        }
        Texture const& page = factory.page_texture(atlas.place(quad.picture).page);
        painter.draw_texture_region(page, quad.area, atlas.uv(quad.picture), quad.place, alpha, quad.tint);
    });
    ask_for_next_pose();
}

// Only a skeleton that is drawn asks: one hidden or off the stage moves on time without frames.
void SkeletonDisplay::ask_for_next_pose() const
{
    auto const* clock = SkeletonClock::of(*m_skeleton);
    Stage* on = clock ? stage() : nullptr;
    if (!on)
        return;
    // The test is for a value, not for nonzero: 0 still asks for a frame, and no value asks for
    // none.
    if (auto next = clock->seconds_to_next_pose(*m_skeleton))
        on->request_frame_in(*next);
}

DisplayObject* SkeletonDisplay::hit_test(Point local)
{
    if (!m_skeleton || !visible() || !touchable())
        return nullptr;
    bool hit = false;
    for_each_quad(*m_skeleton, Matrix::identity(), [&](BoneQuad const& quad) { hit = hit || covers(quad, local); });
    return hit ? this : nullptr;
}

Rect SkeletonDisplay::bounds_through(Matrix const& to_space) const
{
    Rect box { to_space.tx, to_space.ty, 0, 0 };
    if (!m_skeleton)
        return box;
    bool first = true;
    for_each_quad(*m_skeleton, to_space, [&](BoneQuad const& quad) {
        Rect const drawn = quad.place.apply(quad.area);
        // The first quad replaces the starting box; uniting with it would stretch the bounds to
        // the space's origin.
        box = first ? drawn : box.united(drawn);
        first = false;
    });
    return box;
}

}
