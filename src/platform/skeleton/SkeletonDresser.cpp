/*
 * Puts an outfit on a skeleton in stages: find every bone, rasterise the pictures on the pool,
 * apply the steps, then pack what is worn and shown into new page textures. The stages pass
 * vectors with one entry per step, matched by index. m_pictures holds what the bones wear now and
 * is what pack() works from; m_drawn keeps bitmaps across strips so that a look worn again need
 * not be drawn. strip() takes the textures off and also ages m_drawn, so its calls are the clock
 * by which kept bitmaps expire.
 */
#include "platform/skeleton/SkeletonDresser.h"

#include "platform/core/Log.h"
#include "platform/core/WorkerPool.h"
#include "platform/gfx/Texture.h"
#include "platform/skeleton/Bone.h"
#include "platform/skeleton/Outfit.h"
#include "platform/skeleton/PictureAtlas.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonFactory.h"
#include "platform/skeletondata/SkeletonError.h"
#include "platform/vector/DrawingChild.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace vx {

namespace {

using Kind = Outfit::Step::Kind;

// Strips a kept picture outlasts unworn: a look may be reached through two strips, so what the
// look before wore is still there for it.
constexpr unsigned UNWORN_STRIPS_KEPT = 2;

void release(std::vector<std::shared_ptr<Texture>> const& pages)
{
    for (auto const& page : pages)
        page->release();
}

}

SkeletonDresser::SkeletonDresser(Skeleton& skeleton, std::string name, Rasterise rasterise)
    : m_skeleton(skeleton)
    , m_name(std::move(name))
    , m_rasterise(std::move(rasterise))
{
}

SkeletonDresser::~SkeletonDresser()
{
    strip();
}

void SkeletonDresser::dress(Outfit const& outfit, WorkerPool& pool)
{
    if (outfit.empty())
        return;
    // Runs before anything is changed, so a bone that is not found throws with the skeleton as it
    // was.
    auto const bones = bones_of(outfit);
    auto drawn = draw(outfit, bones, pool);
    apply(outfit, bones, drawn);
    m_skeleton.update_layout();
    bool const dressed = std::any_of(outfit.steps().begin(), outfit.steps().end(),
        [](Outfit::Step const& step) { return step.kind == Kind::Dress; });
    // Without a Dress step, a dressed skeleton's page is rebuilt only when the pack pictures shown
    // differ from those it was packed with. Hiding a bone makes no difference to that set, since
    // visibility is not looked at.
    if (dressed || shown_pictures() != m_page_pictures)
        pack();
}

void SkeletonDresser::strip()
{
    ++m_strips;
    // A picture last worn at count 3 survives the strips that make it 4 and 5 and goes at 6, where
    // 6 - 3 exceeds 2.
    std::erase_if(m_drawn, [&](auto const& entry) { return m_strips - entry.second.worn > UNWORN_STRIPS_KEPT; });
    for (auto& [path, picture] : m_pictures)
        picture.bone->clear_texture();
    m_pictures.clear();
    m_skeleton.set_picture_page(nullptr, {});
    release(std::exchange(m_pages, {}));
    m_page_pictures.clear();
}

std::vector<Bone*> SkeletonDresser::bones_of(Outfit const& outfit) const
{
    std::vector<Bone*> bones;
    bones.reserve(outfit.steps().size());
    for (auto const& step : outfit.steps()) {
        auto* bone = step.bone.in(m_skeleton);
        if (!bone)
            throw SkeletonError(m_name + ": step " + std::to_string(bones.size() + 1)
                + " of the outfit names a bone that the skeleton '" + m_skeleton.name() + "' does not have");
        bones.push_back(bone);
    }
    return bones;
}

std::vector<std::shared_ptr<Bitmap const>> SkeletonDresser::draw(
    Outfit const& outfit, std::vector<Bone*> const& bones, WorkerPool& pool)
{
    auto const& steps = outfit.steps();
    // Only the last picture a bone is dressed with is ever seen.
    std::map<Bone*, std::size_t> last_dress;
    // If steps 0 and 3 dress the same bone, 3 overwrites 0; step 0 keeps a null picture, and
    // apply() clears the bone there and fills it at 3.
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].kind == Kind::Dress)
            last_dress[bones[i]] = i;
    std::vector<std::shared_ptr<Bitmap const>> pictures(steps.size());
    std::vector<std::size_t> drawn;
    for (auto const& [bone, index] : last_dress) {
        auto const kept = m_drawn.find({ steps[index].child, outfit.scale() });
        if (kept == m_drawn.end()) {
            drawn.push_back(index);
            continue;
        }
        kept->second.worn = m_strips;
        pictures[index] = kept->second.bitmap;
    }
    // Largest first, so that no large picture is left to one thread at the end while the others
    // wait.
    auto const area = [&](std::size_t index) {
        auto const& bounds = steps[index].child->bounds();
        return bounds.width * bounds.height;
    };
    std::stable_sort(drawn.begin(), drawn.end(), [&](std::size_t l, std::size_t r) { return area(l) > area(r); });

    std::vector<std::string> failures(steps.size());
    // Each task writes only its own elements of pictures and failures, so they need no lock;
    // m_drawn and the log are left to the calling thread after the run.
    pool.run(drawn.size(), [&](std::size_t task) {
        auto const index = drawn[task];
        auto const& child = *steps[index].child;
        // A child that draws nothing gives the bone no picture; so does one too large to draw,
        // which must not cost the rest of the outfit.
        if (child.bounds().width <= 0 || child.bounds().height <= 0)
            return;
        try {
            auto bitmap = m_rasterise(child, outfit.scale());
            if (!bitmap.empty())
                pictures[index] = std::make_shared<Bitmap const>(std::move(bitmap));
        } catch (std::exception const& error) {
            failures[index] = error.what();
        }
    });
    // Failed and empty pictures are not kept, so the next dressing tries them again.
    for (std::size_t index : drawn)
        if (pictures[index])
            m_drawn[{ steps[index].child, outfit.scale() }] = { steps[index].drawing, pictures[index], m_strips };
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (!failures[i].empty())
            Log::warning(m_name + ": bone '" + bones[i]->name() + "' gets no picture of '" + steps[i].child->name()
                + "': " + failures[i]);
    return pictures;
}

void SkeletonDresser::apply(
    Outfit const& outfit, std::vector<Bone*> const& bones, std::vector<std::shared_ptr<Bitmap const>> const& drawn)
{
    auto const scale = static_cast<double>(outfit.scale());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        auto const& step = outfit.steps()[i];
        auto& bone = *bones[i];
        switch (step.kind) {
        case Kind::Dress: {
            auto const& bounds = step.child->bounds();
            // The old picture goes even if there is no new one; otherwise pack() would put it back
            // on the bone.
            m_pictures.erase(step.bone);
            bone.clear_texture();
            // The offset grows with the scale like the bitmap: bounds starting at x -3.5 put its
            // left edge at -7 when the scale is 2.
            if (drawn[i])
                m_pictures[step.bone] = { &bone, drawn[i],
                    Point { static_cast<float>(bounds.x * scale), static_cast<float>(bounds.y * scale) } };
            bone.set_visible(true);
            break;
        }
        case Kind::Hide:
            bone.set_visible(false);
            break;
        case Kind::Show:
            bone.set_visible(true);
            break;
        case Kind::Tint:
            bone.set_color(step.colour);
            bone.set_visible(true);
            break;
        }
    }
}

std::set<int> SkeletonDresser::shown_pictures() const
{
    std::set<Bone const*> dressed;
    for (auto const& [path, picture] : m_pictures)
        dressed.insert(picture.bone);
    std::set<int> shown;
    collect_shown_pictures(m_skeleton, dressed, shown);
    return shown;
}

void SkeletonDresser::collect_shown_pictures(
    Skeleton& skeleton, std::set<Bone const*> const& dressed, std::set<int>& pictures) const
{
    for (auto& bone : skeleton.bones()) {
        if (bone.child())
            collect_shown_pictures(*bone.child(), dressed, pictures);
        // A bone with a picture of its own shows it, from the page, once packed.
        else if (!bone.texture() && !dressed.contains(&bone) && bone.picture() >= 0)
            pictures.insert(bone.picture());
    }
}

void SkeletonDresser::pack()
{
    // The old pages are held to the end, since bones may point at them until set_texture() and
    // set_picture_page() have moved them to the new ones.
    auto const old_pages = std::exchange(m_pages, {});
    m_page_pictures.clear();
    if (m_pictures.empty()) {
        m_skeleton.set_picture_page(nullptr, {});
        release(old_pages);
        return;
    }
    // The pack pictures shown now go on the page too, so the dressed skeleton draws in one batch.
    auto const shown = shown_pictures();
    auto const& pack_pictures = m_skeleton.factory().pack().pictures();
    std::vector<Bitmap const*> bitmaps;
    for (auto const& [path, picture] : m_pictures)
        bitmaps.push_back(picture.bitmap.get());
    for (int index : shown)
        bitmaps.push_back(&pack_pictures[static_cast<std::size_t>(index)].bitmap);

    PictureAtlas atlas(bitmaps);
    for (auto& page : atlas.take_pages())
        m_pages.push_back(Texture::from_bitmap(std::move(page)));
    // Places follow the order the bitmaps were added: with three worn and two shown, 0 to 2 go to
    // the bones, and 3 and 4 to the pack pictures. Both loops must keep that order.
    std::size_t next = 0;
    for (auto const& [path, picture] : m_pictures) {
        auto const& place = atlas.place(static_cast<int>(next++));
        picture.bone->set_texture(m_pages[static_cast<std::size_t>(place.page)], picture.offset,
            Rect { static_cast<float>(place.x), static_cast<float>(place.y), static_cast<float>(place.width),
                static_cast<float>(place.height) });
    }
    // The skeleton takes a single picture page, so a pack picture that landed on a later page
    // keeps an entry without area and is drawn from the factory's atlas.
    std::vector<Rect> uv(pack_pictures.size());
    for (int index : shown) {
        auto const on_page = static_cast<int>(next++);
        if (atlas.place(on_page).page == 0)
            uv[static_cast<std::size_t>(index)] = atlas.uv(on_page);
    }
    m_skeleton.set_picture_page(m_pages.front(), std::move(uv));
    // Records the pictures left to the atlas too, or dress() would see a difference each time and
    // pack again.
    m_page_pictures = shown;
    release(old_pages);
}

}
