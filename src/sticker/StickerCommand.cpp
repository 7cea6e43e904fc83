/*
 * Composes emojis on a session's frame, draws them and leaves the encoding to a queue. run parses
 * the options and draw_all opens the session, which then serves to write a pack or to draw the
 * jobs one after another. For each job, compose fills the shared GameState tables and the frame,
 * and only then may the frame be captured; the next compose overwrites both. The work that draw
 * returns owns its pictures and options, so it can run after the frame has moved on.
 */
#include "sticker/StickerCommand.h"

#include "sticker/StickerBatch.h"
#include "sticker/StickerError.h"
#include "sticker/StickerOptions.h"
#include "sticker/StickerOutfit.h"
#include "sticker/StickerOutfitCheck.h"
#include "sticker/StickerPack.h"
#include "sticker/StickerSession.h"

#include "app/EmojiFrame.h"
#include "app/StickerComposition.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/GameUtil.h"

#include "platform/codec/Jpeg.h"
#include "platform/codec/Png.h"
#include "platform/gfx/Stage.h"
#include "platform/media/MediaError.h"
#include "platform/media/StickerFormat.h"
#include "platform/text/TextBreaks.h"
#include "platform/ui/TextInput.h"
#include "platform/vector/Drawing.h"
#include "platform/vector/PackRegistry.h"

#include <nlohmann/json.hpp>

#include <iomanip>
#include <ostream>
#include <sstream>

namespace {

// The quality the app shares its pictures at.
constexpr int JPEG_QUALITY = 80;

// Finds the emoji by id and makes sure the template has its frame. The reference points into
// Assets::emoji_list, so it lasts only while that table keeps the entry.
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

// Makes a player of one outfit and puts it in its place: "p2" becomes the player "sticker_p2" in
// config_list, and config_players["p2"] holds that id.
void stand(std::string const& place, StickerOutfit const& outfit)
{
    PlayerConfig::Preset preset;
    for (auto id : outfit.equip) {
        auto const* equip = Assets::eq_list.find(id);
        if (!equip)
            throw StickerError(outfit.source + ": the item " + std::to_string(id) + " is not in the catalogue");
        // A preset holds one item per type, so a second one would silently replace the first. An
        // id listed twice is refused here as well, since its own type is already taken.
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

// What the frame drew, to encode on another thread.
struct Drawn {
    std::string emoji;
    vx::Clip clip;
    std::string description;
};

Drawn drawn_sticker(StickerSession& session, StickerOptions const& options)
{
    StickerComposition composition(
        session.frame(), session.stage(), { .keep_background = !options.transparent, .outline = options.outline });
    auto clip = options.animated ? composition.animation() : vx::Clip { { composition.still() }, 30 };
    return { GameState::curr_emoji, std::move(clip), composition.description() };
}

vx::StickerEncoder::Result encoded(Drawn const& drawn, StickerOptions const& options)
{
    auto const& format = vx::StickerFormat::named(options.format);
    try {
        return options.animated ? vx::StickerEncoder::animated(drawn.clip, format, drawn.description)
                                : vx::StickerEncoder::still(drawn.clip.frames.front(), format, drawn.description);
    } catch (vx::MediaError const& error) {
        // The emoji's id comes from Drawn, because GameState may already hold a later job's by the
        // time this runs.
        throw StickerError("the emoji \"" + drawn.emoji + "\" as " + options.format + ": " + error.what());
    }
}

// Every picture, sticker or pack the options ask for, drawn; the queue has what is left.
void draw_all(StickerOptions const& options, StickerQueue& queue, std::ostream& out, std::ostream& err)
{
    // The session ends, and the tables empty, while the last stickers are still being encoded.
    StickerSession session(options.content);
    if (!options.pack.empty()) {
        out << StickerPack::write(session, options, err) << "\n";
        return;
    }
    // The whole list is read before the first drawing, so a fault in its last entry stops the run
    // with nothing drawn.
    auto jobs = options.batch.empty() ? std::vector<StickerOptions> { options } : StickerBatch::read(options);
    for (auto const& job : jobs)
        queue.add(StickerCommand::draw(session, job, err));
}

}

// Outfit files, caption length and emoji are checked while the tables still hold the previous job;
// after that the players are replaced and the frame is dressed, posed and laid out. A capture must
// follow before the next call.
Emoji const& StickerCommand::compose(StickerSession& session, StickerOptions const& options, std::ostream& err)
{
    std::map<std::string, StickerOutfit> outfits;
    for (auto const& [place, file] : options.outfits)
        outfits[place] = StickerOutfit::read(file);
    if (options.caption && vx::TextBreaks::grapheme_count(*options.caption) > EmojiFrame::CAPTION_MAX_CHARS)
        throw StickerError("the caption has " + std::to_string(vx::TextBreaks::grapheme_count(*options.caption))
            + " characters; the app takes at most " + std::to_string(EmojiFrame::CAPTION_MAX_CHARS));

    Emoji const& emoji = find_emoji(options);
    // Without this a job with only p1 would still have the p2 of the job before it.
    GameState::config_players.clear();
    GameState::config_list.clear();
    GameState::me.reset();
    for (auto const& [place, outfit] : outfits) {
        // A place too many is only a note: its outfit still goes through the check and stands with
        // the others, so a bad item in it ends the job.
        if (place != "p1" && place.back() - '1' > emoji.avatar_count)
            err << "vexamo-sticker: note: the emoji \"" << emoji.id << "\" has no place " << place << "; --" << place
                << " is not used\n";
        StickerOutfitCheck::check(outfit);
        stand(place, outfit);
    }

    auto& frame = session.frame();
    GameState::curr_emoji = emoji.id;
    // As in the app once the players have their outfits: every avatar dressed, then posed.
    frame.update_equip();
    frame.update_emoji();
    // An empty caption is still a value and clears the text; a job without one leaves the text
    // alone.
    if (options.caption)
        EmojiFrame::caption->set_text(*options.caption);
    // One frame lays the controls out (the caption's text) as the app's first frame would.
    session.stage().advance_frame(0);
    return emoji;
}

StickerQueue::Work StickerCommand::draw(StickerSession& session, StickerOptions const& options, std::ostream& err)
{
    compose(session, options, err);
    if (options.format.empty()) {
        auto picture = GameUtil::getBitmapFromContainer(*session.frame().background, session.stage());
        // The options are copied because the job lives in draw_all's list, which is gone while the
        // queue may still be working.
        return [picture = std::move(picture), options] {
            auto bytes = options.jpeg() ? vx::Jpeg::encode(picture, JPEG_QUALITY) : vx::Png::encode(picture);
            return StickerQueue::File { options.out, std::move(bytes),
                "wrote " + options.out.string() + " (" + std::to_string(EmojiFrame::EMOJI_WIDTH) + " x "
                    + std::to_string(static_cast<int>(EmojiFrame::CANVAS_HEIGHT)) + ")" };
        };
    }
    // drawn_sticker runs now, as the capture is made; only the body waits for the queue.
    return [drawn = drawn_sticker(session, options), options] {
        auto sticker = encoded(drawn, options);
        // The summary reads the size of the bytes, so it has to come before they are moved out.
        auto said = "wrote " + options.out.string() + " (" + summary(sticker) + ")";
        return StickerQueue::File { options.out, std::move(sticker.bytes), said };
    };
}

vx::StickerEncoder::Result StickerCommand::encode(StickerSession& session, StickerOptions const& options)
{
    return encoded(drawn_sticker(session, options), options);
}

std::string StickerCommand::summary(vx::StickerEncoder::Result const& sticker)
{
    std::ostringstream text;
    text << sticker.facts.width << " x " << sticker.facts.height << ", " << sticker.facts.frames
         << (sticker.facts.frames == 1 ? " frame" : " frames");
    // Three significant digits: 1.2345 gives "1.23 s". std::fixed comes later because it would
    // turn them into three decimals.
    if (sticker.facts.seconds > 0)
        text << ", " << std::setprecision(3) << sticker.facts.seconds << " s";
    text << ", " << std::fixed << std::setprecision(1) << sticker.bytes.size() / 1024.0 << " KB";
    for (auto const& change : sticker.changes)
        text << "; to fit: " << change;
    return text.str();
}

int StickerCommand::run(std::vector<std::string> const& arguments, std::ostream& out, std::ostream& err)
{
    StickerOptions options;
    try {
        options = StickerOptions::parse(arguments);
    } catch (StickerError const& error) {
        // Only a bad command line prints the usage; a fault in a batch entry is met later, in
        // draw_all, and returns 1.
        err << "vexamo-sticker: " << error.what() << "\n" << StickerOptions::USAGE << "\n";
        return 2;
    }
    StickerQueue queue(out);
    try {
        draw_all(options, queue, out, err);
        queue.finish();
    } catch (std::exception const& error) {
        // What was drawn before the failure is still written, unless it failed first.
        try {
            queue.finish();
        } catch (std::exception const& earlier) {
            // This failure stands in for the drawing's: one message is printed, not both.
            err << "vexamo-sticker: " << earlier.what() << "\n";
            return 1;
        }
        err << "vexamo-sticker: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
