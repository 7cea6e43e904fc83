/*
 * Gives UI tests a stage they step by hand and a list cell they can tap. The fixture builds
 * context, stage and touch driver in that order, each from the one before, and frame() moves the
 * stage on by fixed steps. The cell adds tap handling and a redraw counter to the renderer class
 * it is given, so plain and grouped lists can share it.
 */
#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Stage.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/GroupedListItemRenderer.h"
#include "platform/ui/ListItemRenderer.h"
#include "platform/ui/TouchDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace vx::test {

// A headless stage for the kit's tests; frames run by hand with a fixed step.
class UiTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 240;
    static constexpr int HEIGHT = 320;
    static constexpr double FRAME = 1.0 / 60;

    void SetUp() override
    {
        context = std::make_unique<GraphicsContext>(GraphicsOptions { WIDTH, HEIGHT, "ui test", true });
        stage = std::make_unique<Stage>(*context);
        touches = std::make_unique<TouchDriver>(*stage);
    }
    void TearDown() override
    {
        // Taken down in reverse, since the driver was built on the stage and the stage on the
        // context.
        touches.reset();
        stage.reset();
        context.reset();
    }

    void frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            stage->advance_frame(FRAME);
    }

    static std::shared_ptr<Texture> solid(int width, int height, std::uint32_t rgba)
    {
        Bitmap bitmap(width, height);
        bitmap.fill(rgba);
        return Texture::from_bitmap(std::move(bitmap));
    }

    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<Stage> stage;
    std::unique_ptr<TouchDriver> touches;
};

// A cell that turns a tap into a selection, as the app's cells do, and counts its redraws.
template<typename Base> class TapCell : public Base {
public:
    static constexpr float SIZE = 50;

    TapCell()
        : m_background(std::make_shared<Quad>(SIZE, SIZE, 0x808080))
    {
        this->add_child(m_background);
        this->set_size(SIZE, SIZE);
        this->add_touch_listener([this](TouchEvent& event) {
            // Waits for a touch that begins on this cell and keeps its id, so other fingers are
            // ignored meanwhile.
            if (m_touch < 0) {
                if (auto began = event.touch_on(*this, TouchPhase::Began))
                    m_touch = began->id;
                return;
            }
            auto touch = event.touch_with_id(m_touch);
            if (!touch || touch->phase != TouchPhase::Ended)
                return;
            // Forgotten before the hit test, so a release elsewhere also frees the cell for its
            // next touch.
            m_touch = -1;
            // Looks up the release point on the whole stage, so a cell that has moved away or is
            // covered there does not select.
            DisplayObject* hit = this->stage()->hit_test(touch->global);
            if (hit && this->contains(hit))
                this->set_is_selected(true);
        });
    }

    int updates { 0 };

protected:
    void update() override { ++updates; }

private:
    std::shared_ptr<Quad> m_background;
    // Id of the touch being followed, -1 for none.
    int m_touch { -1 };
};

using TapRenderer = TapCell<ListItemRenderer>;

}
