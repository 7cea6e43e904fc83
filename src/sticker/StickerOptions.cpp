/*
 * Reads the command line into StickerOptions and refuses combinations that make no sense. parse
 * walks the arguments once, filling the fields and noting each option in given, then applies the
 * rules between options, which need the whole line. A single sticker ends in check. With a batch
 * the values are only defaults, so check waits until StickerBatch has merged each entry.
 */
#include "sticker/StickerOptions.h"

#include "sticker/StickerError.h"

#include "platform/media/MediaError.h"
#include "platform/media/StickerFormat.h"
#include "platform/store/StandardDirectories.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace {

std::string lower(std::string text)
{
    // tolower needs a value of unsigned char: a negative char, as in UTF-8 text, would be
    // undefined behaviour.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Empty pieces are dropped, but spaces stay: "a,,b" gives "a" and "b", while "a, b" gives "a" and
// " b".
std::vector<std::string> split_ids(std::string const& list)
{
    std::vector<std::string> ids;
    std::istringstream in(list);
    for (std::string id; std::getline(in, id, ',');)
        if (!id.empty())
            ids.push_back(id);
    return ids;
}

// These take no value; any other option swallows the next argument. A new flag also needs its
// branch in parse, where the last one takes whatever is neither of the first two.
bool is_flag(std::string const& option)
{
    return option == "--animated" || option == "--transparent" || option == "--outline";
}

// An installed program reads the content installed beside it, as the install rules lay it out.
std::filesystem::path installed_content()
{
    // Normalizing works on the text alone: "/opt/bin/../share" becomes "/opt/share".
    auto folder
        = (vx::StandardDirectories::executable_folder() / ".." / "share" / "vexamo" / "content").lexically_normal();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        throw StickerError("--content is missing, and there is no installed content at " + folder.string());
    return folder;
}

}

StickerOptions StickerOptions::parse(std::vector<std::string> const& arguments)
{
    StickerOptions options;
    std::set<std::string> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        auto const& option = arguments[i];
        if (!given.insert(option).second)
            throw StickerError(option + " is given twice");
        if (is_flag(option)) {
            (option == "--animated"             ? options.animated
                    : option == "--transparent" ? options.transparent
                                                : options.outline)
                = true;
            continue;
        }
        if (i + 1 >= arguments.size())
            throw StickerError(option + " needs a value");
        // Taken as it stands, even with leading dashes, so a caption may be "--".
        auto const& value = arguments[++i];
        // substr(2) drops the dashes, so "--p2" fills the place "p2".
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
        else if (option == "--format")
            options.format = value;
        else if (option == "--batch")
            options.batch = value;
        else if (option == "--pack")
            options.pack = value;
        else if (option == "--owned")
            options.owned = split_ids(value);
        else
            throw StickerError("unknown option " + option);
    }
    if (!given.contains("--content"))
        options.content = installed_content();
    if (!options.batch.empty() && !options.pack.empty())
        throw StickerError("--batch and --pack go one at a time");
    if (!options.pack.empty()) {
        if (!given.contains("--p1"))
            throw StickerError("--p1 is missing: a pack shows the player's avatar");
        for (auto const* single : { "--emoji", "--out", "--caption" })
            if (given.contains(single))
                throw StickerError(std::string(single) + " has no meaning with --pack");
        // A pack is made of stickers, and an empty format would mean the shared picture.
        if (options.format.empty())
            options.format = "webp";
    }
    if (given.contains("--owned") && options.pack.empty())
        throw StickerError("--owned goes with --pack");
    // A batch's entries are checked one by one as they are read.
    if (options.batch.empty() && options.pack.empty()) {
        for (auto const* required : { "--emoji", "--p1", "--out" })
            if (!given.contains(required))
                throw StickerError(std::string(required) + " is missing");
        options.check();
    }
    return options;
}

// An empty format asks for the shared picture, so sticker flags are refused and the file must be
// PNG or JPEG. Otherwise the format's own record decides which kinds and which extension fit.
void StickerOptions::check() const
{
    if (format.empty()) {
        for (auto [flag, set] : { std::pair { "--animated", animated }, std::pair { "--transparent", transparent },
                 std::pair { "--outline", outline } })
            if (set)
                throw StickerError(std::string(flag) + " makes a sticker: give --format too");
        auto extension = lower(out.extension().string());
        if (extension != ".png" && extension != ".jpg" && extension != ".jpeg")
            throw StickerError(out.string() + ": the output must end in .png or .jpg");
        return;
    }
    vx::StickerFormat const* sticker = nullptr;
    try {
        sticker = &vx::StickerFormat::named(format);
    } catch (vx::MediaError const& error) {
        throw StickerError(std::string("--format: ") + error.what());
    }
    if (animated ? !sticker->animated : !sticker->still)
        throw StickerError(std::string("--format ") + sticker->name + " has no " + (animated ? "animated" : "still")
            + " stickers" + (animated ? "" : "; add --animated"));
    // A pack takes no --out, so an empty path passes; parse and StickerBatch refuse one missing
    // elsewhere.
    if (!out.empty() && lower(out.extension().string()) != sticker->extension)
        throw StickerError(out.string() + ": a " + sticker->name + " sticker's file ends in " + sticker->extension);
}

// Tells the two picture types apart only after check has limited the extensions: false then means
// PNG.
bool StickerOptions::jpeg() const
{
    auto extension = lower(out.extension().string());
    return extension == ".jpg" || extension == ".jpeg";
}
