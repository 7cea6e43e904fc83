#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vx {

// Reading the sources and writing the outputs; every failure names the file.
class Files {
public:
    static std::string read_text(std::filesystem::path const& file);
    static nlohmann::json read_json(std::filesystem::path const& file);
    // Creates the folders on the way.
    static void write(std::filesystem::path const& file, std::span<std::uint8_t const> bytes);
    static void write(std::filesystem::path const& file, std::string_view text);
};

}
