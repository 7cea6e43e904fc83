/*
 * Reads one avatar description and refuses whatever does not have the accepted shape. read opens
 * the file and parses its text, then hands the document to parse, which checks the keys, the
 * ranges and the item ids. The source text is passed along so that each message can name it.
 * Whether an item id exists in the catalogue is not checked here.
 */
#include "sticker/StickerOutfit.h"

#include "sticker/StickerError.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

namespace {

int integer_in(nlohmann::json const& document, char const* key, int low, int high, std::string const& where)
{
    auto const& value = document.at(key);
    // The range is compared as 64-bit before narrowing to int, so 4294967297 is refused rather
    // than wrapping to 1. The number 2.0 and the text "2" are refused as well, since neither is
    // stored as an integer.
    if (!value.is_number_integer() || value.get<std::int64_t>() < low || value.get<std::int64_t>() > high)
        throw StickerError(where + ": \"" + key + "\" must be a whole number from " + std::to_string(low) + " to "
            + std::to_string(high) + ", not " + value.dump());
    return value.get<int>();
}

}

StickerOutfit StickerOutfit::read(std::filesystem::path const& file)
{
    std::ifstream in(file);
    if (!in)
        throw StickerError(file.string() + ": cannot read the outfit file");
    nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded())
        throw StickerError(file.string() + ": the outfit is not valid JSON");
    return parse(document, file.string());
}

StickerOutfit StickerOutfit::parse(nlohmann::json const& document, std::string const& where)
{
    if (!document.is_object())
        throw StickerError(where + ": the outfit must be a JSON object");
    // Presence is checked first because operator[] on a const document must not be given a missing
    // key.
    for (auto const* key : { "gender", "skin", "equip" })
        if (!document.contains(key))
            throw StickerError(where + ": the outfit has no \"" + std::string(key) + "\"");
    StickerOutfit outfit;
    outfit.source = where;
    outfit.gender = integer_in(document, "gender", 0, 1, where);
    outfit.skin = integer_in(document, "skin", 1, 5, where);
    if (document.contains("name")) {
        if (!document["name"].is_string())
            throw StickerError(where + ": \"name\" must be a text");
        outfit.name = document["name"].get<std::string>();
    }
    auto const& equip = document["equip"];
    if (!equip.is_array())
        throw StickerError(where + ": \"equip\" must be a list of item ids");
    std::set<std::int64_t> seen;
    for (auto const& id : equip) {
        if (!id.is_number_integer() || id.get<std::int64_t>() <= 0)
            throw StickerError(where + ": the item id " + id.dump() + " is not a positive whole number");
        // The set only detects repeats; the vector keeps the ids in the order of the file. An
        // empty list is accepted.
        if (!seen.insert(id.get<std::int64_t>()).second)
            throw StickerError(where + ": the item " + id.dump() + " is listed twice");
        outfit.equip.push_back(id.get<std::int64_t>());
    }
    return outfit;
}
