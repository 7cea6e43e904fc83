/*
 * Gives the frame tests their stage, sample content and ways to read pictures back. SetUp() clears
 * the static app state and fills it again from content parsed once, then puts a new frame on a new
 * stage. stand() and show() change the game state the frame reads, and the drawing helpers return
 * bitmaps for differing_pixels() to compare.
 */
#include "FrameFixture.h"

#include "../menu/SampleContent.h"

#include "app/AppState.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/GameUtil.h"
#include "app/util/Locale.h"
#include "app/util/Services.h"

#include "platform/gfx/Texture.h"
#include "platform/skeleton/SkeletonFactory.h"
#include "platform/skeletondata/SkeletonPack.h"
#include "platform/vector/Pack.h"
#include "platform/vector/PackRegistry.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {

// The parsed sample files, shared read-only by the tests. It is filled by position, so the order
// of the fields must match the list in content().
struct Content {
    std::vector<vx::Pack> packs;
    vx::SkeletonPack skeleton;
    nlohmann::json equip;
    nlohmann::json emoji;
    nlohmann::json texts;
};

// Read once: parsing the packs is the slow part, registering them is cheap.
Content const& content()
{
    static Content const READ = [] {
        Content read { {}, SampleContent::skeleton(), SampleContent::stream("equip"), SampleContent::stream("emoji"),
            SampleContent::stream("txt_emoji") };
        for (char const* pack : { "emoji_assets", "emoticon_emoji", "equip", "equip_002", "equip_emoji_face",
                 "konbini_equip", "okinawa_avatar" })
            read.packs.push_back(SampleContent::pack(pack));
        return read;
    }();
    return READ;
}

}

vx::GraphicsContext& frame_test_context()
{
    // Created at the first call and then shared by the tests, also those of the layer cache, which
    // have no stage.
    static vx::GraphicsContext shared(
        vx::GraphicsOptions { FrameTest::STAGE_WIDTH, FrameTest::STAGE_HEIGHT, "frame", true });
    return shared;
}

// Makes new textures at each call and returns the same static table, so a later call replaces its
// entries. The packs must be registered before, as the bitmaps come from them.
StaticPictures const& FrameTest::pictures()
{
    static StaticPictures table;
    table.clear();
    for (char const* name : { "ico_caption_edit", "watermark" })
        table[name] = vx::Texture::from_bitmap(*vx::PackRegistry::picture_bitmap(std::string(name) + "::png"));
    return table;
}

// The order matters: the context exists before any texture is made, the resets come before the new
// content, and the packs, lists, texts and mannequin factory are in place before the frame is
// built.
void FrameTest::SetUp()
{
    context();
    AppState::reset();
    vx::PackRegistry::reset();
    Services::set_store(store);
    Common::os = Common::WINDOWS;
    for (auto const& pack : content().packs)
        vx::PackRegistry::register_pack(pack);
    Assets::build_eq_list(content().equip);
    Assets::build_emoji_list(content().emoji);
    Locale::initialize();
    Locale::loaded(content().texts);
    Assets::mannequin_factory = vx::SkeletonFactory::create(content().skeleton);
    stage = std::make_unique<vx::Stage>(context());
    frame = std::make_shared<EmojiFrame>(pictures());
    stage->add_child(frame);
}

void FrameTest::TearDown()
{
    // The stage and the frame go first, while the state and packs they were built from still
    // exist.
    stage.reset();
    frame.reset();
    AppState::reset();
    vx::PackRegistry::reset();
}

// Puts a dressed player into a place by registering it under "player_" plus the slot. It does not
// redraw, so the tests call it before show() or tell the frame afterwards. The player of "p1" also
// becomes the user.
PlayerConfig& FrameTest::stand(
    std::string const& slot, std::string const& name, int gender, int skin, std::vector<std::int64_t> const& ids)
{
    std::string const id = "player_" + slot;
    auto player = std::make_shared<PlayerConfig>(nlohmann::json::object());
    player->id = id;
    player->name = name;
    player->gender = gender;
    player->skin = skin;
    PlayerConfig::Preset outfit;
    for (auto equip_id : ids) {
        auto const* equip = Assets::eq_list.find(equip_id);
        if (!equip)
            throw std::invalid_argument("no item " + std::to_string(equip_id) + " in the sample catalogue");
        // One item per type: if two ids share a type, the later one wins.
        outfit[equip->type] = equip_id;
    }
    player->presets["preview"] = outfit;
    player->presets["casual"] = outfit;
    GameState::config_list[id] = player;
    GameState::config_players[slot] = id;
    if (slot == "p1") {
        GameState::me = player;
        GameState::player_id = id;
    }
    return *player;
}

void FrameTest::show(std::string const& emoji_id)
{
    GameState::curr_emoji = emoji_id;
    frame->update_emoji();
}

// Draws only the background container; the edit icon is its sibling and stays out.
vx::Bitmap FrameTest::capture()
{
    return GameUtil::getBitmapFromContainer(*frame->background, *stage);
}

// Draws one object by itself, with an identity matrix and on transparent pixels, so that the alpha
// read back is the object's own.
vx::Bitmap FrameTest::draw_alone(vx::DisplayObject& object)
{
    stage->draw_to_back_buffer(object, vx::Matrix {}, 1, 0x00000000);
    return stage->read_back_buffer(0, 0, EmojiFrame::EMOJI_WIDTH, EmojiFrame::EMOJI_HEIGHT);
}

vx::Bitmap FrameTest::screen()
{
    stage->render();
    return stage->read_back_buffer(0, 0, STAGE_WIDTH, STAGE_HEIGHT);
}

// Counts pixels where at least one channel differs by more than the tolerance: with 2, a
// difference of 2 is equal and 3 counts. Without a region the whole bitmap is compared; a given
// region has to lie inside both bitmaps.
int differing_pixels(vx::Bitmap const& a, vx::Bitmap const& b, int tolerance, vx::Rect const* region)
{
    // Unequal sizes count as a full difference, so a check for 0 fails instead of comparing only a
    // part.
    if (a.width() != b.width() || a.height() != b.height())
        return a.width() * a.height();
    int x0 = region ? static_cast<int>(region->x) : 0;
    int y0 = region ? static_cast<int>(region->y) : 0;
    // The end is exclusive: a region at 657 with a width of 41 covers the columns 657 to 697.
    int x1 = region ? static_cast<int>(region->x + region->width) : a.width();
    int y1 = region ? static_cast<int>(region->y + region->height) : a.height();
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            auto p = a.pixel(x, y);
            auto q = b.pixel(x, y);
            for (int shift = 0; shift < 32; shift += 8)
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF))
                    > tolerance) {
                    ++count;
                    // Leaves the channel loop, so a pixel counts once however many channels
                    // differ.
                    break;
                }
        }
    return count;
}
