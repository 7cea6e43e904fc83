/*
 * Fills the app's tables from a content folder, then gives out the static pictures the frame
 * needs. load splits the files in packs into the skeleton pack and the rest, registers the rest
 * under their file stems, and parses the skeleton and the catalogue streams. The emoji stream is
 * read ahead of the packs, because its thumbnail names decide which of them can be left out.
 * frame_pictures looks in the registry, so load has to come first.
 */
#include "sticker/StickerContent.h"

#include "sticker/StickerError.h"

#include "app/util/Assets.h"
#include "app/util/GameConfig/Emoji.h"
#include "app/util/Locale.h"

#include "platform/codec/ZipArchive.h"
#include "platform/gfx/Texture.h"
#include "platform/skeleton/SkeletonFactory.h"
#include "platform/vector/PackManifest.h"
#include "platform/vector/PackRegistry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char const* SKELETON_PACK = "mannequin";

std::vector<std::uint8_t> read_bytes(fs::path const& file)
{
    // Binary mode keeps the bytes as stored; text mode would alter line ends on Windows.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw StickerError(file.string() + ": cannot read it");
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

nlohmann::json read_stream(fs::path const& folder, char const* id)
{
    auto file = folder / "config_stream" / id;
    auto bytes = read_bytes(file);
    auto document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (document.is_discarded())
        throw StickerError(file.string() + ": not valid JSON");
    return document;
}

// The emoji thumbnails, by the names the records give them: only the app's lists show them.
std::set<std::string, std::less<>> thumbnails(nlohmann::json const& emojis)
{
    std::set<std::string, std::less<>> names;
    for (auto const& record : emojis)
        if (record.is_object())
            names.insert(Emoji(record).thumbnail);
    return names;
}

// A pack of thumbnails alone has nothing a sticker draws, and takes longer to read than any
// other; its listing tells. A pack that cannot be read is left for the registry to refuse.
bool only_thumbnails(std::string const& name, std::vector<std::uint8_t> const& bytes,
    std::set<std::string, std::less<>> const& thumbnails)
{
    try {
        vx::ZipArchive archive(name, bytes);
        auto text = archive.read(vx::PackManifest::FILE_NAME);
        std::vector<std::string> problems;
        auto manifest = vx::PackManifest::parse(
            std::string_view(reinterpret_cast<char const*>(text.data()), text.size()), problems);
        // The test for pictures is needed because all_of is true for an empty list: a pack that
        // lists nothing goes on to the registry. One picture that is no thumbnail is enough to
        // keep a pack.
        return problems.empty() && manifest.drawings.empty() && !manifest.pictures.empty()
            && std::ranges::all_of(
                manifest.pictures, [&](auto const& picture) { return thumbnails.contains(picture.name); });
    } catch (std::exception const&) {
        return false;
    }
}

}

void StickerContent::load(fs::path const& folder)
{
    auto packs = folder / "packs";
    std::error_code error;
    // The overload with an error code answers false for a path it cannot look at, where the other
    // would throw.
    if (!fs::is_directory(packs, error))
        throw StickerError(packs.string() + ": no such folder; --content names the folder the back end serves");
    fs::path skeleton;
    std::vector<fs::path> pictures;
    for (auto const& entry : fs::directory_iterator(packs)) {
        if (!entry.is_regular_file())
            continue;
        if (entry.path().stem() == SKELETON_PACK)
            skeleton = entry.path();
        else
            pictures.push_back(entry.path());
    }
    if (skeleton.empty())
        throw StickerError(packs.string() + ": the skeleton pack \"mannequin\" is missing");
    // A directory is listed in no set order; sorting makes the packs register in the order of
    // their names.
    std::ranges::sort(pictures);
    auto emojis = read_stream(folder, "emoji");
    auto unused = thumbnails(emojis);
    for (auto const& file : pictures) {
        auto bytes = read_bytes(file);
        // Asked before the bytes are moved into the registry.
        if (only_thumbnails(file.stem().string(), bytes, unused))
            continue;
        try {
            vx::PackRegistry::register_pack(file.stem().string(), std::move(bytes));
        } catch (std::exception const& failure) {
            throw StickerError(file.string() + ": " + failure.what());
        }
    }
    try {
        Assets::mannequin_factory = vx::SkeletonFactory::parse(SKELETON_PACK, read_bytes(skeleton));
    } catch (StickerError const&) {
        // read_bytes has already named the file; the handler below would put the name in front a
        // second time.
        throw;
    } catch (std::exception const& failure) {
        throw StickerError(skeleton.string() + ": " + failure.what());
    }
    try {
        Assets::build_eq_list(read_stream(folder, "equip"));
        Assets::build_emoji_list(emojis);
        Locale::initialize();
        Locale::loaded(read_stream(folder, "txt_emoji"));
    } catch (StickerError const&) {
        throw;
    } catch (std::exception const& failure) {
        throw StickerError((folder / "config_stream").string() + ": " + failure.what());
    }
}

StaticPictures StickerContent::frame_pictures()
{
    StaticPictures pictures;
    for (char const* name : { "ico_caption_edit", "watermark" }) {
        // The registry is asked for the name with its suffix, as "watermark::png", while the
        // returned table uses the bare name.
        auto entry = std::string(name) + "::png";
        auto bitmap = vx::PackRegistry::picture_bitmap(entry);
        if (!bitmap)
            throw StickerError("the static picture \"" + entry + "\" is in none of the packs");
        pictures[name] = vx::Texture::from_bitmap(std::move(*bitmap));
    }
    return pictures;
}
