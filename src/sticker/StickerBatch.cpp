/*
 * Turns a JSON list into one StickerOptions per entry. StickerBatch::read parses the file that the
 * command line's options name, then hands each element to job, which copies those options, lets
 * the entry's keys overwrite them and checks the result. The jobs come back together, so one bad
 * entry ends the read before the caller has any of them.
 */
#include "sticker/StickerBatch.h"

#include "sticker/StickerError.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

std::string text_of(nlohmann::json const& entry, char const* key, std::string const& where)
{
    auto const& value = entry.at(key);
    if (!value.is_string())
        throw StickerError(where + ": \"" + key + "\" must be a text");
    return value.get<std::string>();
}

bool flag_of(nlohmann::json const& entry, char const* key, std::string const& where)
{
    auto const& value = entry.at(key);
    if (!value.is_boolean())
        throw StickerError(where + ": \"" + key + "\" must be true or false");
    return value.get<bool>();
}

StickerOptions job(nlohmann::json const& entry, StickerOptions const& defaults, std::string const& where)
{
    if (!entry.is_object())
        throw StickerError(where + ": each sticker is a JSON object");
    // The copy brings the command line's outfits along: an entry with only "p1" replaces that
    // place and keeps a --p2 given for the whole list.
    StickerOptions options = defaults;
    options.batch.clear();
    for (auto const& [key, value] : entry.items()) {
        if (key == "emoji")
            options.emoji = text_of(entry, "emoji", where);
        else if (key == "out")
            options.out = text_of(entry, "out", where);
        else if (key == "p1" || key == "p2" || key == "p3")
            options.outfits[key] = text_of(entry, key.c_str(), where);
        else if (key == "caption")
            options.caption = text_of(entry, "caption", where);
        else if (key == "format")
            options.format = text_of(entry, "format", where);
        else if (key == "animated" || key == "transparent" || key == "outline")
            (key == "animated"             ? options.animated
                    : key == "transparent" ? options.transparent
                                           : options.outline)
                = flag_of(entry, key.c_str(), where);
        else
            throw StickerError(where + ": unknown key \"" + key + "\"");
    }
    // The three tests look at the merged options, so an emoji or p1 given on the command line
    // serves entries that name none.
    if (options.emoji.empty())
        throw StickerError(where + ": \"emoji\" is missing");
    if (options.out.empty())
        throw StickerError(where + ": \"out\" is missing");
    if (!options.outfits.contains("p1"))
        throw StickerError(where + ": \"p1\" is missing");
    try {
        options.check();
    } catch (StickerError const& error) {
        throw StickerError(where + ": " + error.what());
    }
    return options;
}

}

std::vector<StickerOptions> StickerBatch::read(StickerOptions const& defaults)
{
    auto const& file = defaults.batch;
    std::ifstream in(file);
    if (!in)
        throw StickerError(file.string() + ": cannot read the batch list");
    // With exceptions off, broken JSON comes back as a discarded value, which the next test turns
    // into a StickerError.
    auto document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_array())
        throw StickerError(file.string() + ": the batch must be a JSON list of stickers");
    std::vector<StickerOptions> jobs;
    // People count from 1: the element at index 0 is "sticker 1" in messages.
    for (std::size_t i = 0; i < document.size(); ++i)
        jobs.push_back(job(document[i], defaults, file.string() + ", sticker " + std::to_string(i + 1)));
    return jobs;
}
