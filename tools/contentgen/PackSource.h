#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace vx {

// A pack's source folder as packtool builds it: the entries' files and "pack.json".
class PackSource {
public:
    // Empties the folder first, so nothing of an earlier run stays in the pack.
    explicit PackSource(std::filesystem::path folder);

    void add_drawing(std::string const& name, std::string const& file, std::string const& svg);
    // One document per labelled frame: (label, file, svg).
    struct Frame {
        std::string label;
        std::string file;
        std::string svg;
    };
    void add_frames(std::string const& name, std::vector<Frame> const& frames);
    void add_picture(std::string const& name, std::string const& file, std::span<std::uint8_t const> bytes);
    // Writes "pack.json".
    void finish() const;

    std::filesystem::path const& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    nlohmann::json m_drawings = nlohmann::json::array();
    nlohmann::json m_pictures = nlohmann::json::array();
};

}
