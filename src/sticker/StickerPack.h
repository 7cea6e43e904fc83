#pragma once

#include "sticker/StickerOptions.h"

#include <iosfwd>
#include <string>
#include <vector>

class StickerSession;

// --pack DIR: every emoji the player owns, with the player's avatar (and the chosen friends),
// as a folder a messenger imports: the stickers, a 96 × 96 tray icon and pack.json listing
// each sticker's file, its one to three emoji, its search words in the language in use and its
// description. A messenger takes 3 to 30 stickers a pack: more than 30 become several packs of
// even size (DIR/1, DIR/2, ...).
class StickerPack {
public:
    static constexpr std::size_t MIN_STICKERS = 3;
    static constexpr std::size_t MAX_STICKERS = 30;
    static constexpr std::size_t MAX_EMOJIS = 3;
    static constexpr int TRAY_SIDE = 96;
    static constexpr std::size_t TRAY_BYTES = 50 * 1024;
    static constexpr char const* LISTING = "pack.json";
    static constexpr char const* TRAY = "tray.png";

    // The folder is written whole or not at all; a folder that exists is left alone and
    // refused. Says what was written; throws StickerError with the reason otherwise.
    static std::string write(StickerSession& session, StickerOptions const& options, std::ostream& err);
    // The free emojis and those bought (--owned), in catalogue order.
    static std::vector<std::string> owned_emojis(StickerOptions const& options);
};
