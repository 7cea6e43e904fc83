/*
 * Sets up the global state that avatar tests run on and gives them helpers to change and inspect
 * it. SetUp fills the pack registry, both catalogues and the skeleton factory from content that is
 * parsed once and kept, and TearDown resets the global state. The helpers stand, add_equip and
 * make_current_emoji write records into Assets and GameState, so they have to run before the
 * Mannequin call that reads them; shows, picture_width and picture_of look at the result.
 */
#include "MannequinFixture.h"

#include "../menu/SampleContent.h"

#include "app/AppState.h"

#include "app/util/GameUtil.h"

#include "platform/gfx/Container.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Stage.h"
#include "platform/gfx/Texture.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeleton/SkeletonDisplay.h"
#include "platform/skeleton/SkeletonFactory.h"
#include "platform/skeletondata/SkeletonPack.h"
#include "platform/vector/Pack.h"
#include "platform/vector/PackRegistry.h"

#include <vector>

namespace {

// Parsed once: reading the packs is the slow part, registering them is cheap.
struct Content {
    std::vector<vx::Pack> packs;
    vx::SkeletonPack skeleton;
    nlohmann::json equip;
    nlohmann::json emoji;
};

Content const& content()
{
    static Content const CONTENT_READ = [] {
        // The values follow the order of Content's members, so the two must be changed together.
        // The packs start empty and are filled by the loop below.
        Content read {
            {},
            SampleContent::skeleton(),
            SampleContent::stream("equip"),
            SampleContent::stream("emoji"),
        };
        for (char const* pack : { "emoji_assets", "emoticon_emoji", "equip", "equip_002", "equip_emoji_face",
                 "konbini_equip", "okinawa_avatar" })
            read.packs.push_back(SampleContent::pack(pack));
        return read;
    }();
    return CONTENT_READ;
}

std::shared_ptr<vx::DrawingDefinition const> svg(std::string const& text)
{
    return vx::DrawingDefinition::from_svg({ reinterpret_cast<std::uint8_t const*>(text.data()), text.size() });
}

}

vx::GraphicsContext& MannequinTest::context()
{
    // Built on the first call and kept until the program ends, so it outlives the textures of
    // every test. Its 400 x 400 leaves room for the 260 x 360 picture of picture_of.
    static vx::GraphicsContext shared(vx::GraphicsOptions { 400, 400, "mannequin", true });
    return shared;
}

void MannequinTest::SetUp()
{
    // Makes sure the context exists before the skeleton factory creates its textures.
    context();
    AppState::reset();
    vx::PackRegistry::reset();
    for (auto const& pack : content().packs)
        vx::PackRegistry::register_pack(pack);
    // Rebuilt for each test, because tests empty or extend these lists.
    Assets::build_eq_list(content().equip);
    Assets::build_emoji_list(content().emoji);
    // A fresh factory per test: its atlas textures belong to the context they were made in.
    Assets::mannequin_factory = vx::SkeletonFactory::create(content().skeleton);
}

void MannequinTest::TearDown()
{
    AppState::reset();
    vx::PackRegistry::reset();
}

PlayerConfig& MannequinTest::stand(std::string const& slot, int gender, int skin, nlohmann::json const& preview)
{
    // Slot "pe" gives the id "player_pe". Standing a second player in the same slot replaces the
    // record, so a reference returned earlier should not be used after that.
    std::string const id = "player_" + slot;
    auto player = std::make_shared<PlayerConfig>(nlohmann::json::object());
    player->id = id;
    player->gender = gender;
    player->skin = skin;
    PlayerConfig::Preset outfit;
    for (auto const& [type, equip_id] : preview.items())
        outfit[type] = equip_id.get<std::int64_t>();
    // Both presets get the same outfit, so an avatar looks the same whichever of the two it wears.
    player->presets["preview"] = outfit;
    player->presets["casual"] = outfit;
    GameState::config_list[id] = player;
    GameState::config_players[slot] = id;
    return *player;
}

void MannequinTest::make_current_emoji(std::string const& id, nlohmann::json fields)
{
    fields["id"] = id;
    // An emoji already in the catalogue under this id is replaced, so a test can reuse a name.
    Assets::emoji_list.insert_or_assign(id, Emoji(fields));
    GameState::curr_emoji = id;
}

void MannequinTest::add_equip(
    std::int64_t id, std::string const& type, std::string const& drawing, nlohmann::json extra)
{
    // The default `extra` is null and becomes an empty object. The keys below are written after it
    // and win over the same keys in `extra`.
    nlohmann::json config = extra.is_object() ? extra : nlohmann::json::object();
    config["id"] = std::to_string(id);
    config["unique"] = "fixture_" + std::to_string(id);
    config["eq_type"] = type;
    auto definition = drawing.empty() ? nullptr : svg(drawing);
    // The lookup ignores the name it is asked for and returns this drawing, or null, so the
    // registered packs play no part. It refers to a local variable and is valid only during this
    // call.
    Assets::eq_list.set(id, Equip(config, [&](std::string_view) { return definition; }));
}

bool MannequinTest::shows(Mannequin const& mannequin, std::string_view key)
{
    // An unknown key fails the test and then counts as hidden, so the run goes on without
    // dereferencing null.
    auto const* part = mannequin.part(key);
    EXPECT_NE(part, nullptr) << key;
    return part && part->visible();
}

int MannequinTest::picture_width(Mannequin const& mannequin, std::string_view key)
{
    auto const* part = mannequin.part(key);
    EXPECT_NE(part, nullptr) << key;
    return part && part->texture() ? static_cast<int>(part->region().width) : 0;
}

vx::Bitmap MannequinTest::picture_of(Mannequin& mannequin, vx::Stage& stage)
{
    auto frame = std::make_shared<vx::Container>();
    frame->set_clip_rect(vx::Rect { 0, 0, 260, 360 });
    // The capture is as large as what the container draws: a ground makes that the whole clip.
    frame->add_child(std::make_shared<vx::Quad>(260, 360, 0xFFFFFF));
    // Added after the white ground so that the avatar is drawn over it.
    frame->add_child(mannequin.display());
    mannequin.display()->set_x(130);
    mannequin.display()->set_y(345);
    stage.add_child(frame);
    auto picture = GameUtil::getBitmapFromContainer(*frame, stage);
    // Both links are undone, so the next capture starts from a stage without this frame and the
    // avatar's display is free to be attached again.
    stage.remove_child(*frame);
    frame->remove_child(*mannequin.display());
    return picture;
}
