/*
 * Turns the command line into a checked StickerOptions, reading the arguments as option and value
 * pairs and stopping at the first fault with a StickerError. No file is opened here, so a path
 * that does not exist still passes.
 */
#include "sticker/StickerOptions.h"

#include "sticker/StickerError.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

std::string lower(std::string text)
{
    // The unsigned char parameter is needed because std::tolower is undefined for negative char
    // values.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}

StickerOptions StickerOptions::parse(std::vector<std::string> const& arguments)
{
    StickerOptions options;
    std::set<std::string> given;
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        auto const& option = arguments[i];
        // A value is taken as it stands, even when it looks like an option: "--caption --out"
        // makes "--out" the caption.
        if (i + 1 >= arguments.size())
            throw StickerError(option + " needs a value");
        auto const& value = arguments[i + 1];
        if (!given.insert(option).second)
            throw StickerError(option + " is given twice");
        // For the outfits, substr(2) drops the dashes, so "--p2" is stored under "p2".
        if (option == "--content")
            options.content = value;
        else if (option == "--emoji")
            options.emoji = value;
        else if (option == "--p1" || option == "--p2" || option == "--p3")
            options.outfits[option.substr(2)] = value;
        else if (option == "--caption")
            options.caption = value;
        else if (option == "--out")
            options.out = value;
        else
            throw StickerError("unknown option " + option);
    }
    for (auto const* required : { "--content", "--emoji", "--p1", "--out" })
        if (!given.contains(required))
            throw StickerError(std::string(required) + " is missing");
    // Lower case lets "A.PNG" through; a name without an extension gives an empty text and is
    // refused.
    auto extension = lower(options.out.extension().string());
    if (extension != ".png" && extension != ".jpg" && extension != ".jpeg")
        throw StickerError(options.out.string() + ": the output must end in .png or .jpg");
    return options;
}

bool StickerOptions::jpeg() const
{
    auto extension = lower(out.extension().string());
    return extension == ".jpg" || extension == ".jpeg";
}
