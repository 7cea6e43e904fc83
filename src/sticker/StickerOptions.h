#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The command line of vexamo-sticker. One picture or sticker:
//   [--content DIR] --emoji ID --p1 OUTFIT [--p2 OUTFIT] [--p3 OUTFIT] [--caption TEXT] --out FILE
//   [--format png|webp|webm|apng|gif [--animated] [--transparent] [--outline]]
// Many in one process: --batch LIST (a JSON list of stickers, each with the keys of these
// options; the command line gives what they leave out). A pack: --pack DIR --p1 OUTFIT
// [--owned ID,ID...] [--p2 --p3 ...].
struct StickerOptions {
    std::filesystem::path content;
    std::string emoji;
    // Place ("p1", "p2", "p3") to outfit file.
    std::map<std::string, std::filesystem::path> outfits;
    std::optional<std::string> caption;
    std::filesystem::path out;
    // Empty: the shared picture (720 × 464, PNG or JPEG by the extension of --out).
    std::string format;
    bool animated { false };
    // Leaves the scene's backdrop (the template's "bg" layer) out of a sticker.
    bool transparent { false };
    bool outline { false };
    std::filesystem::path batch;
    std::filesystem::path pack;
    // Emoji ids the player bought, for --pack; the free ones every player has.
    std::vector<std::string> owned;

    // Throws StickerError for an unknown, repeated or missing option, an output whose
    // extension does not match, or a sticker flag without --format.
    static StickerOptions parse(std::vector<std::string> const& arguments);
    // The same checks for one sticker of a batch or a pack.
    void check() const;
    bool jpeg() const;

    static constexpr char const* USAGE
        = "usage: vexamo-sticker [--content DIR] --emoji ID --p1 OUTFIT [--p2 OUTFIT] [--p3 OUTFIT] [--caption TEXT] "
          "--out FILE [--format png|webp|webm|apng|gif [--animated] [--transparent] [--outline]]\n"
          "       vexamo-sticker [--content DIR] --batch LIST.json [defaults as above]\n"
          "       vexamo-sticker [--content DIR] --pack DIR --p1 OUTFIT [--p2 OUTFIT] [--p3 OUTFIT] [--owned ID,ID...] "
          "[--format webp|png|... --animated --transparent --outline]";
};
