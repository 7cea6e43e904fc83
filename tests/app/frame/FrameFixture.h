#pragma once

#include "app/EmojiFrame.h"

#include "platform/codec/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Stage.h"
#include "platform/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PlayerConfig;

// One headless context for the whole program: only one may exist at a time.
vx::GraphicsContext& frame_test_context();

// The emoji frame on the generated sample content (picture packs, skeleton pack, both
// catalogues, the static pictures), on a headless stage large enough for one capture tile.
class FrameTest : public ::testing::Test {
public:
    static constexpr int STAGE_WIDTH = 720;
    static constexpr int STAGE_HEIGHT = 480;

protected:
    void SetUp() override;
    void TearDown() override;

    static vx::GraphicsContext& context() { return frame_test_context(); }
    static StaticPictures const& pictures();

    // A player record standing in `slot` and wearing the items `ids` in its "preview" preset.
    static PlayerConfig& stand(
        std::string const& slot, std::string const& name, int gender, int skin, std::vector<std::int64_t> const& ids);
    // Makes the emoji current and composes it.
    void show(std::string const& emoji_id);
    // What the share flow would capture: `background` at 720 × 464.
    vx::Bitmap capture();
    // One object drawn alone into a cleared, transparent back buffer at the stage origin.
    vx::Bitmap draw_alone(vx::DisplayObject& object);
    // The whole stage as drawn in a frame.
    vx::Bitmap screen();

    vx::KeyValueStore store { ":memory:" };
    std::unique_ptr<vx::Stage> stage;
    std::shared_ptr<EmojiFrame> frame;
};

// How many pixels differ by more than `tolerance` in some channel.
int differing_pixels(vx::Bitmap const& a, vx::Bitmap const& b, int tolerance = 8, vx::Rect const* region = nullptr);
