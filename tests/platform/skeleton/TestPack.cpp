/*
 * Builds the archives and pictures the skeleton tests feed to the parser, all in memory.
 * factory_of goes through zip_pack and then the real parser, so a test that uses it covers the
 * reading of the pack too.
 */
#include "TestPack.h"

#include "platform/codec/Png.h"
#include "platform/codec/ZipArchive.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vx::test {

std::vector<std::uint8_t> zip_pack(std::string const& document, std::vector<PackFile> const& files)
{
    std::vector<ZipArchive::NewEntry> entries;
    // The document's characters are passed on as bytes, with their length, without any conversion.
    entries.push_back({ "skeleton.json", { reinterpret_cast<std::uint8_t const*>(document.data()), document.size() } });
    for (auto const& [name, bytes] : files)
        entries.push_back({ name, bytes });
    return ZipArchive::write(entries);
}

std::vector<std::uint8_t> fixture_pack()
{
    std::vector<ZipArchive::NewEntry> entries;
    std::vector<std::vector<std::uint8_t>> contents;
    std::vector<std::string> names;
    for (auto const& file : std::filesystem::directory_iterator(VX_SOURCE_DIR "/tests/fixtures/skeleton")) {
        std::ifstream in(file.path(), std::ios::binary);
        contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        names.push_back(file.path().filename().string());
    }
    // The entries are made only after both vectors have stopped growing, so no name or content
    // moves once an entry has been built from it.
    for (std::size_t i = 0; i < names.size(); ++i)
        entries.push_back({ names[i], contents[i] });
    return ZipArchive::write(entries);
}

std::shared_ptr<SkeletonFactory> factory_of(std::string const& document, std::vector<PackFile> const& files)
{
    return SkeletonFactory::parse("test.zip", zip_pack(document, files));
}

std::vector<std::uint8_t> solid_png(int width, int height, std::uint32_t rgb)
{
    Bitmap bitmap(width, height);
    // Shifts the colour up and sets the lowest byte, the alpha: 0x00FF00 becomes 0x00FF00FF.
    bitmap.fill(rgb << 8 | 0xFF);
    return Png::encode(bitmap);
}

}
