/*
 * Builds a throwaway set of tiny drawings, draws them all into one 8 x 8 render texture, releases
 * the textures and then clears a corner of the stage's back buffer. The drawings share their
 * textures and a single colour filter, and nothing made here is kept after run() returns.
 */
#include "platform/gfx/GpuWarmUp.h"

#include "platform/gfx/ColorMatrixFilter.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Painter.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/gfx/Stage.h"

#include <memory>
#include <vector>

namespace vx {

namespace {

// Both sides a power of two, only the height, only the width, and neither.
constexpr int SIDES[][2] = { { 4, 4 }, { 3, 4 }, { 4, 3 }, { 3, 3 } };

// Clears a part of the target it is drawn into.
class PartClear : public DisplayObject {
public:
    // With no quads to replay, only the clearing of the 2 x 2 area is left.
    void render(Painter& painter, float) override { painter.replay({}, { 0, 0, 2, 2 }, 0); }

protected:
    Rect bounds_through(Matrix const&) const override { return {}; }
};

std::vector<std::shared_ptr<Texture>> small_textures()
{
    std::vector<std::shared_ptr<Texture>> textures;
    for (auto const& side : SIDES) {
        Bitmap bitmap(side[0], side[1]);
        bitmap.fill(0x808080FF);
        textures.push_back(Texture::from_bitmap(std::move(bitmap)));
    }
    return textures;
}

// One quad, two images per texture (plain and filtered) and one per texture and blend mode: 3
// modes give 1 + 4 * 2 + 3 * 4 = 21 drawings.
std::vector<std::shared_ptr<DisplayObject>> one_of_each(
    std::vector<std::shared_ptr<Texture>> const& textures, std::span<std::string_view const> blend_modes)
{
    auto greyed = std::make_shared<ColorMatrixFilter>();
    greyed->adjust_saturation(-1);
    std::vector<std::shared_ptr<DisplayObject>> drawings;
    drawings.push_back(std::make_shared<Quad>(2, 2));
    for (auto const& texture : textures) {
        drawings.push_back(std::make_shared<Image>(texture));
        auto filtered = std::make_shared<Image>(texture);
        filtered->set_filter(greyed);
        drawings.push_back(std::move(filtered));
    }
    for (auto const& mode : blend_modes) {
        for (auto const& texture : textures) {
            auto image = std::make_shared<Image>(texture);
            image->set_blend_mode(mode);
            drawings.push_back(std::move(image));
        }
    }
    return drawings;
}

}

void GpuWarmUp::run(Stage& stage, std::span<std::string_view const> blend_modes)
{
    auto textures = small_textures();
    // An unregistered blend mode throws in here, before the render texture exists or anything is
    // drawn.
    auto drawings = one_of_each(textures, blend_modes);
    auto target = RenderTexture::create(8, 8, false, 1);
    // One pass: a new target for each draw would cost more than the draws.
    target->draw_bundled([&] {
        for (auto const& drawing : drawings)
            target->draw(*drawing);
    });
    // Released only after the bundled pass has ended; the drawings still point at these textures,
    // so they must not be drawn again.
    target->release();
    for (auto const& texture : textures)
        texture->release();
    PartClear part;
    stage.draw_to_back_buffer(part, {});
}

}
