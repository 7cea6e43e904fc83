#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The command line of vexamo-sticker:
// --content DIR --emoji ID --p1 OUTFIT [--p2 OUTFIT] [--p3 OUTFIT] [--caption TEXT] --out FILE.png|.jpg
struct StickerOptions {
    std::filesystem::path content;
    std::string emoji;
    // Place ("p1", "p2", "p3") to outfit file.
    std::map<std::string, std::filesystem::path> outfits;
    std::optional<std::string> caption;
    std::filesystem::path out;

    // Throws StickerError for an unknown, repeated or missing option, or an output that is
    // neither PNG nor JPEG.
    static StickerOptions parse(std::vector<std::string> const& arguments);
    bool jpeg() const;

    static constexpr char const* USAGE = "usage: vexamo-sticker --content DIR --emoji ID --p1 OUTFIT [--p2 OUTFIT] "
                                         "[--p3 OUTFIT] [--caption TEXT] --out FILE.png|.jpg";
};
