#include "sticker/StickerCommand.h"

#include "sticker/StickerContent.h"
#include "sticker/StickerError.h"
#include "sticker/StickerOptions.h"
#include "sticker/StickerOutfit.h"
#include "sticker/StickerOutfitCheck.h"

#include "app/AppState.h"
#include "app/EmojiFrame.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/GameUtil.h"

#include "platform/codec/Jpeg.h"
#include "platform/codec/Png.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Stage.h"
#include "platform/text/Utf8.h"
#include "platform/ui/TextInput.h"
#include "platform/vector/Drawing.h"
#include "platform/vector/PackRegistry.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <ostream>

namespace {

// The quality the app shares its pictures at.
constexpr int JPEG_QUALITY = 80;

void clear_tables()
{
    AppState::reset();
    vx::PackRegistry::reset();
}

// Clears what a run put into the app's tables however it ends.
struct Tables {
    Tables() { clear_tables(); }
    ~Tables() { clear_tables(); }
    Tables(Tables const&) = delete;
    Tables& operator=(Tables const&) = delete;
};

Emoji const& find_emoji(StickerOptions const& options)
{
    auto found = Assets::emoji_list.find(options.emoji);
    if (found == Assets::emoji_list.end())
        throw StickerError("the emoji \"" + options.emoji + "\" is not in "
            + (options.content / "config_stream" / "emoji").string() + " (or is not active)");
    vx::Drawing template_drawing(vx::PackRegistry::drawing("emoticon_emoji"));
    if (!template_drawing.goto_frame(found->second.frame_name))
        throw StickerError("the emoji \"" + options.emoji + "\" names the frame \"" + found->second.frame_name
            + "\", which the template \"emoticon_emoji\" does not have");
    return found->second;
}

void stand(std::string const& place, StickerOutfit const& outfit)
{
    PlayerConfig::Preset preset;
    for (auto id : outfit.equip) {
        auto const* equip = Assets::eq_list.find(id);
        if (!equip)
            throw StickerError(outfit.source + ": the item " + std::to_string(id) + " is not in the catalogue");
        if (auto worn = preset.find(equip->type); worn != preset.end())
            throw StickerError(outfit.source + ": the items " + std::to_string(worn->second) + " and "
                + std::to_string(id) + " are both of the type \"" + equip->type + "\"");
        preset[equip->type] = id;
    }
    auto player = std::make_shared<PlayerConfig>(nlohmann::json::object());
    player->id = "sticker_" + place;
    player->name = outfit.name;
    player->gender = outfit.gender;
    player->skin = outfit.skin;
    player->presets["casual"] = preset;
    player->presets["preview"] = preset;
    GameState::config_list[player->id] = player;
    GameState::config_players[place] = player->id;
    if (place == "p1") {
        GameState::me = player;
        GameState::player_id = player->id;
    }
}

void write(StickerOptions const& options, vx::Bitmap const& picture)
{
    auto bytes = options.jpeg() ? vx::Jpeg::encode(picture, JPEG_QUALITY) : vx::Png::encode(picture);
    std::ofstream file(options.out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file)
        throw StickerError(options.out.string() + ": cannot write the picture");
}

void compose(StickerOptions const& options, std::ostream& err)
{
    std::map<std::string, StickerOutfit> outfits;
    for (auto const& [place, file] : options.outfits)
        outfits[place] = StickerOutfit::read(file);
    if (options.caption && vx::Utf8::length(*options.caption) > EmojiFrame::CAPTION_MAX_CHARS)
        throw StickerError("the caption has " + std::to_string(vx::Utf8::length(*options.caption))
            + " characters; the app takes at most " + std::to_string(EmojiFrame::CAPTION_MAX_CHARS));

    vx::GraphicsContext context(vx::GraphicsOptions {
        EmojiFrame::EMOJI_WIDTH, static_cast<int>(EmojiFrame::CANVAS_HEIGHT), "vexamo-sticker", true });
    vx::Stage stage(context);
    Tables tables;
    Common::os = Common::WINDOWS;
    StickerContent::load(options.content);
    Emoji const& emoji = find_emoji(options);
    for (auto const& [place, outfit] : outfits) {
        if (place != "p1" && place.back() - '1' > emoji.avatar_count)
            err << "vexamo-sticker: note: the emoji \"" << emoji.id << "\" has no place " << place << "; --" << place
                << " is not used\n";
        StickerOutfitCheck::check(outfit);
        stand(place, outfit);
    }

    auto frame = std::make_shared<EmojiFrame>(StickerContent::frame_pictures());
    stage.add_child(frame);
    GameState::curr_emoji = emoji.id;
    // As in the app once the players have their outfits: every avatar dressed, then posed.
    frame->update_equip();
    frame->update_emoji();
    if (options.caption)
        EmojiFrame::caption->set_text(*options.caption);
    // One frame lays the controls out (the caption's text) as the app's first frame would.
    stage.advance_frame(0);
    write(options, GameUtil::getBitmapFromContainer(*frame->background, stage));
    stage.remove_children();
    frame.reset();
}

}

int StickerCommand::run(std::vector<std::string> const& arguments, std::ostream& out, std::ostream& err)
{
    StickerOptions options;
    try {
        options = StickerOptions::parse(arguments);
    } catch (StickerError const& error) {
        err << "vexamo-sticker: " << error.what() << "\n" << StickerOptions::USAGE << "\n";
        return 2;
    }
    try {
        compose(options, err);
    } catch (std::exception const& error) {
        err << "vexamo-sticker: " << error.what() << "\n";
        return 1;
    }
    out << "wrote " << options.out.string() << " (" << EmojiFrame::EMOJI_WIDTH << " x "
        << static_cast<int>(EmojiFrame::CANVAS_HEIGHT) << ")\n";
    return 0;
}
