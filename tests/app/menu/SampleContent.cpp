/*
 * Loads generated files from the build directory into the app's static registries, so that screens
 * can be built on known content. stream(), pack() and skeleton() each name a path under folder()
 * and parse what read() returns. load() has to come first: static_pictures() walks the names of
 * the packs it registered, and stand_user_in_outfit() looks its items up in the catalogue it
 * built.
 */
#include "SampleContent.h"

#include "app/util/Assets.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "platform/gfx/Texture.h"
#include "platform/skeleton/SkeletonFactory.h"
#include "platform/vector/PackRegistry.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

std::filesystem::path SampleContent::folder()
{
    return std::filesystem::path(VX_BINARY_DIR) / "content";
}

std::vector<std::uint8_t> SampleContent::read(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    // A missing file stops the test here with its path, instead of reaching a parser as empty
    // input.
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

nlohmann::json SampleContent::stream(std::string const& id)
{
    auto bytes = read(folder() / "config_stream" / id);
    return nlohmann::json::parse(bytes.begin(), bytes.end());
}

vx::Pack SampleContent::pack(std::string const& name)
{
    return vx::Pack::read(name, read(folder() / "packs" / (name + ".vxp")));
}

vx::SkeletonPack SampleContent::skeleton()
{
    return vx::SkeletonPack::parse("mannequin", read(folder() / "packs" / "mannequin.vxp"));
}

void SampleContent::load()
{
    // The mannequin pack is not in this list, because skeleton() reads and parses it apart from
    // the registry.
    for (char const* name : { "emoji_assets", "emojithumb", "emoticon_emoji", "equip", "equip_002", "equip_emoji_face",
             "konbini_equip", "okinawa_avatar" })
        vx::PackRegistry::register_pack(pack(name));
    Assets::build_eq_list(stream("equip"));
    Assets::build_emoji_list(stream("emoji"));
    Locale::initialize();
    Locale::loaded(stream("txt_emoji"));
    Assets::mannequin_factory = vx::SkeletonFactory::create(skeleton());
}

StaticPictures SampleContent::static_pictures()
{
    std::string const suffix = "::png";
    StaticPictures pictures;
    // The strict size comparison keeps an entry named just "::png" from giving an empty key.
    // "scrollbar::png" has 14 characters, loses 5 and is stored as "scrollbar".
    for (auto const& name : vx::PackRegistry::names())
        if (name.size() > suffix.size() && name.ends_with(suffix))
            pictures[name.substr(0, name.size() - suffix.size())]
                = vx::Texture::from_bitmap(*vx::PackRegistry::picture_bitmap(name));
    return pictures;
}

void SampleContent::stand_user_in_outfit(int skin)
{
    auto me = std::make_shared<PlayerConfig>(
        nlohmann::json { { "player_data",
                             { { "player_id", "7" }, { "name", "Aiko Tanaka" }, { "zeny", 1250 }, { "gender", 1 },
                                 { "skin", skin }, { "status", "player" } } },
            { "player_emoji", nlohmann::json::array({ { { "emoji_id", 15 } } }) } });
    PlayerConfig::Preset outfit;
    // An id missing from the catalogue is skipped, and of two items with the same type the later
    // one stays.
    for (std::int64_t id : { 10012, 10020, 10084, 10080, 10070, 10183, 10139, 10144 })
        if (auto const* equip = Assets::eq_list.find(id))
            outfit[equip->type] = id;
    me->presets["casual"] = me->presets["preview"] = outfit;
    GameState::player_id = "7";
    // me and the config_list entry share one object, so a change made through either shows in
    // both.
    GameState::me = me;
    GameState::config_list["7"] = me;
    GameState::config_players["p1"] = "7";
    GameState::prev_emoji = "11";
}
