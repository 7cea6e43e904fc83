#pragma once

#include "app/Mannequin.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Stage.h"
#include "platform/skeleton/Bone.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>

// Avatars on the generated sample content: the skeleton pack, the picture packs and both
// catalogues, with one headless graphics context for the whole program.
class MannequinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static vx::GraphicsContext& context();

    // Puts a player record standing in `slot` ("p1", "pe", ...) wearing `preview` (type to id).
    static PlayerConfig& stand(std::string const& slot, int gender, int skin, nlohmann::json const& preview);
    // An emoji of the catalogue made current; `fields` are its keys besides the id.
    static void make_current_emoji(std::string const& id, nlohmann::json fields);
    // A catalogue record of its own whose drawing is `svg`; an empty text gives it no drawing.
    static void add_equip(std::int64_t id, std::string const& type, std::string const& svg, nlohmann::json extra = {});

    // The avatar standing at (130, 345) of a white 260 x 360 picture, through the capture helper.
    static vx::Bitmap picture_of(Mannequin& mannequin, vx::Stage& stage);

    static bool shows(Mannequin const& mannequin, std::string_view key);
    // Pixel width of the part's picture on its page; 0 without one.
    static int picture_width(Mannequin const& mannequin, std::string_view key);
};
