/*
 * Each add call writes its files at once and notes them in a list in memory. finish() then turns
 * those lists into the manifest, so it has to come after the last add. An entry added later has
 * its file on disk but no mention in "pack.json".
 */
#include "tools/contentgen/PackSource.h"

#include "tools/contentgen/Files.h"

namespace vx {

PackSource::PackSource(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
}

void PackSource::add_drawing(std::string const& name, std::string const& file, std::string const& svg)
{
    Files::write(m_folder / file, svg);
    m_drawings.push_back({ { "name", name }, { "file", file } });
}

void PackSource::add_frames(std::string const& name, std::vector<Frame> const& frames)
{
    nlohmann::json list = nlohmann::json::array();
    for (auto const& frame : frames) {
        Files::write(m_folder / frame.file, frame.svg);
        list.push_back({ { "label", frame.label }, { "file", frame.file } });
    }
    // A framed drawing shares the list with plain ones; the key "frames" in place of "file" tells
    // them apart.
    m_drawings.push_back({ { "name", name }, { "frames", list } });
}

void PackSource::add_picture(std::string const& name, std::string const& file, std::span<std::uint8_t const> bytes)
{
    Files::write(m_folder / file, bytes);
    m_pictures.push_back({ { "name", name }, { "file", file } });
}

void PackSource::finish() const
{
    nlohmann::json manifest = nlohmann::json::object();
    if (!m_drawings.empty())
        manifest["drawings"] = m_drawings;
    if (!m_pictures.empty())
        manifest["pictures"] = m_pictures;
    Files::write(m_folder / "pack.json", manifest.dump(1));
}

}
