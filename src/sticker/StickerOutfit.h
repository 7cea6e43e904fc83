#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One avatar of a sticker, as a small JSON file:
// {"name": "Aiko", "gender": 1, "skin": 2, "equip": [10012, 10020, ...]}.
// "name" is optional (it goes into captions with "{0}", "{1}", "{2}").
class StickerOutfit {
public:
    // Throws StickerError naming the file and the fault.
    static StickerOutfit read(std::filesystem::path const& file);
    static StickerOutfit parse(nlohmann::json const& document, std::string const& where);

    std::string name;
    int gender { 0 };
    int skin { 1 };
    std::vector<std::int64_t> equip;
    // Where the outfit came from, for messages.
    std::string source;
};
