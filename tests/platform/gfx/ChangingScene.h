#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/gfx/BlendMode.h"
#include "platform/gfx/ColorMatrixFilter.h"
#include "platform/gfx/Container.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/gfx/Stage.h"
#include "platform/gfx/Texture.h"

#include <functional>
#include <memory>
#include <vector>

namespace vx::test {

// A stage of at least 64 x 48 with every kind of drawing a damaged part meets (a clip, a rotated
// translucent quad, a blend mode, a filter, a render texture), and changes of each kind.
struct ChangingScene {
    explicit ChangingScene(Stage& stage)
    {
        stage.set_color(0x203040);
        Bitmap picture(16, 16);
        picture.fill(0x80402080);
        auto back = std::make_shared<Image>(Texture::from_bitmap(std::move(picture)));
        back->set_scale(3);
        stage.add_child(back);
        clip->set_clip_rect(Rect { 4, 4, 40, 30 });
        stage.add_child(clip);
        mover->set_alpha(0.6f);
        mover->set_rotation(0.3f);
        clip->add_child(mover);
        added->set_blend_mode(BlendMode::ADD);
        filter->adjust_brightness(-0.4f);
        shown->set_position(50, 30);
        shown->set_filter(filter);
        stage.add_child(shown);
    }

    // A move half a pixel across, a new object with its own blend mode, a picture drawn anew, a
    // filter changed, an object taken away.
    std::vector<std::function<void()>> changes(Stage& stage)
    {
        return {
            [this] { mover->set_position(10.5f, 6.25f); },
            [this, &stage] { stage.add_child_at(added, 1); },
            [this] { painted->draw(*mover); },
            [this] { filter->adjust_contrast(0.5f); },
            [this] { added->set_position(30, 20); },
            [this] { clip->remove_child(*mover); },
        };
    }

    std::shared_ptr<Container> clip = std::make_shared<Container>();
    std::shared_ptr<Quad> mover = std::make_shared<Quad>(12, 9, 0xFF8000);
    std::shared_ptr<Quad> added = std::make_shared<Quad>(7, 7, 0x00FFFF);
    std::shared_ptr<ColorMatrixFilter> filter = std::make_shared<ColorMatrixFilter>();
    std::shared_ptr<RenderTexture> painted = RenderTexture::create(10, 10);
    std::shared_ptr<Image> shown = std::make_shared<Image>(painted);
};

}
