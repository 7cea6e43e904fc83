/*
 * Builds a sticker pack as a folder: it picks the emojis, splits them into parts, and for each
 * part composes, encodes and writes the stickers and then their listing. The work goes into a
 * neighbouring folder ending in ".part", which is renamed only once everything is written. The
 * stickers share the session's one frame and stage, so whatever is read from them has to be read
 * before the next emoji is composed.
 */
#include "sticker/StickerPack.h"

#include "sticker/StickerCommand.h"
#include "sticker/StickerError.h"
#include "sticker/StickerSession.h"

#include "app/StickerComposition.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Emoji.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"

#include "platform/codec/Png.h"
#include "platform/core/ScopeGuard.h"
#include "platform/media/StickerFormat.h"
#include "platform/store/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

void write_file(fs::path const& file, std::vector<std::uint8_t> const& bytes)
{
    // A failure of the store leaves here as a StickerError with its text unchanged, the type the
    // header names.
    try {
        vx::AtomicFile::write(file, bytes);
    } catch (std::runtime_error const& error) {
        throw StickerError(error.what());
    }
}

// Even parts of at most MAX_STICKERS each.
std::vector<std::vector<std::string>> split(std::vector<std::string> const& emojis)
{
    // Rounds up: 30 emojis give 59 / 30 = 1 part, 31 give 60 / 30 = 2. With more than 30 emojis a
    // part holds at least 15, so splitting never falls below MIN_STICKERS.
    auto count = (emojis.size() + StickerPack::MAX_STICKERS - 1) / StickerPack::MAX_STICKERS;
    std::vector<std::vector<std::string>> packs(count);
    // The index never goes back, so the parts keep the order of the list. With 31 emojis in two
    // parts, i = 15 gives 30 / 31 = 0 and i = 16 gives 32 / 31 = 1, so the parts hold 16 and 15.
    // An empty list skips the loop and with it the division by zero.
    for (std::size_t i = 0; i < emojis.size(); ++i)
        packs[i * count / emojis.size()].push_back(emojis[i]);
    return packs;
}

// Messengers take one to three emoji a sticker; a longer list from the catalogue is cut.
nlohmann::json filed_under(Emoji const& emoji)
{
    auto const& all = emoji.sticker_emoji;
    return std::vector<std::string>(all.begin(), all.begin() + std::min(all.size(), StickerPack::MAX_EMOJIS));
}

std::vector<std::uint8_t> tray_icon(StickerSession& session, StickerOptions const& options)
{
    // Works on the session's frame and stage as they stand, so an emoji must have been composed
    // first.
    StickerComposition composition(
        session.frame(), session.stage(), { .keep_background = !options.transparent, .outline = options.outline });
    auto bytes = vx::Png::encode(composition.still(StickerPack::TRAY_SIDE));
    // The limit itself still passes: 51200 bytes are accepted, 51201 are refused.
    if (bytes.size() > StickerPack::TRAY_BYTES)
        throw StickerError("the tray icon is " + std::to_string(bytes.size() / 1024) + " KB; messengers take at most "
            + std::to_string(StickerPack::TRAY_BYTES / 1024) + " KB");
    return bytes;
}

// Writes one pack into `folder`. The tray icon shows the first emoji, and the listing comes last,
// after the files it names.
nlohmann::json write_one(fs::path const& folder, std::vector<std::string> const& emojis, StickerSession& session,
    StickerOptions const& options, std::ostream& err)
{
    auto const& format = vx::StickerFormat::named(options.format);
    fs::create_directories(folder);
    auto stickers = nlohmann::json::array();
    for (auto const& id : emojis) {
        // The options serve the whole pack and stay as they are; only this copy names the emoji.
        auto job = options;
        job.emoji = id;
        // Friends for places an emoji lacks are the pack's usual case, not worth a note.
        std::ostringstream notes;
        // Sets up the session's frame, on which the tray icon, the encoder and the description
        // below depend.
        StickerCommand::compose(session, job, notes);
        if (stickers.empty())
            write_file(folder / StickerPack::TRAY, tray_icon(session, options));
        auto sticker = StickerCommand::encode(session, job);
        auto name = id + format.extension;
        write_file(folder / name, sticker.bytes);
        // A sticker that had to be changed to fit still goes into the pack; the user is only told.
        for (auto const& change : sticker.changes)
            err << "vexamo-sticker: note: " << name << ": to fit, " << change << "\n";
        StickerComposition composition(session.frame(), session.stage(), {});
        // The ids were taken from this same list by owned_emojis(), so at() finds them.
        auto const& emoji = Assets::emoji_list.at(id);
        stickers.push_back({ { "image_file", name }, { "emojis", filed_under(emoji) }, { "tags", emoji.get_tags() },
            { "accessibility_text", composition.description() } });
    }
    auto player = GameState::me ? GameState::me->name : std::string();
    nlohmann::json listing { { "name", player.empty() ? "Vexamo" : "Vexamo: " + player }, { "publisher", "Vexamo" },
        { "tray_image_file", StickerPack::TRAY }, { "format", format.name }, { "animated", options.animated },
        { "stickers", stickers } };
    auto text = listing.dump(2) + "\n";
    write_file(folder / StickerPack::LISTING, std::vector<std::uint8_t>(text.begin(), text.end()));
    return listing;
}

}

std::vector<std::string> StickerPack::owned_emojis(StickerOptions const& options)
{
    // The set drops ids given twice, and an unknown one is refused before anything is picked.
    std::set<std::string> bought(options.owned.begin(), options.owned.end());
    for (auto const& id : bought)
        if (Assets::emoji_list.find(id) == Assets::emoji_list.end())
            throw StickerError("--owned: the emoji \"" + id + "\" is not in the catalogue (or is not active)");
    std::vector<std::string> owned;
    // Walking the catalogue instead of the option keeps its order and lists an emoji once, even if
    // it is both free and bought.
    for (auto const& [id, emoji] : Assets::emoji_list)
        if (emoji.zeny == 0 || bought.contains(id))
            owned.push_back(id);
    return owned;
}

std::string StickerPack::write(StickerSession& session, StickerOptions const& options, std::ostream& err)
{
    // The refusals, down to the one for an existing folder, come before anything on disk is
    // changed.
    auto emojis = owned_emojis(options);
    if (emojis.size() < MIN_STICKERS)
        throw StickerError("the player owns " + std::to_string(emojis.size()) + " emojis; a pack needs "
            + std::to_string(MIN_STICKERS) + " stickers or more");
    auto const& folder = options.pack;
    std::error_code error;
    if (fs::exists(folder, error))
        throw StickerError(folder.string() + ": already there; a pack goes into a new folder");
    // `+=` extends the name without a separator: "cats" becomes "cats.part" beside it, so the
    // rename at the end stays within one parent folder.
    auto part = folder;
    part += ".part";
    // Leftovers of an interrupted run would otherwise be renamed into this pack.
    fs::remove_all(part, error);
    // Nothing half made stays behind.
    vx::ScopeGuard on_failure([&] {
        // The guard may run while an exception is on its way out, so a failed removal is put into
        // an error code and not thrown.
        std::error_code ignored;
        fs::remove_all(part, ignored);
    });
    auto packs = split(emojis);
    // Several packs go into subfolders numbered from 1; write_one creates `part` along with them.
    for (std::size_t i = 0; i < packs.size(); ++i)
        write_one(packs.size() == 1 ? part : part / std::to_string(i + 1), packs[i], session, options, err);
    fs::rename(part, folder, error);
    if (error)
        throw StickerError(folder.string() + ": cannot put the pack in place: " + error.message());
    // Until this point a throw, including the one for a failed rename, removes the part folder.
    on_failure.dismiss();
    return "wrote " + folder.string() + " (" + std::to_string(emojis.size()) + " stickers in "
        + std::to_string(packs.size()) + (packs.size() == 1 ? " pack" : " packs") + ")";
}
