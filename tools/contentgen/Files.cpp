/*
 * Reads and writes whole files in binary mode, so line endings pass through unchanged, and turns
 * failures into ContentError.
 */
#include "tools/contentgen/Files.h"

#include "tools/contentgen/ContentError.h"

#include <fstream>
#include <sstream>

namespace vx {

std::string Files::read_text(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ContentError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::json Files::read_json(std::filesystem::path const& file)
{
    // Only parse errors are reworded here; the ContentError from read_text() passes through as it
    // is.
    try {
        return nlohmann::json::parse(read_text(file));
    } catch (nlohmann::json::parse_error const& error) {
        throw ContentError(file.string() + ": not valid JSON: " + error.what());
    }
}

void Files::write(std::filesystem::path const& file, std::span<std::uint8_t const> bytes)
{
    // The error code keeps a folder failure from throwing; the file then fails to open and the
    // check after flush() reports it. The same check catches failed writes, since the stream keeps
    // its failed state.
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        throw ContentError(file.string() + ": cannot be written");
}

void Files::write(std::filesystem::path const& file, std::string_view text)
{
    write(file, std::span(reinterpret_cast<std::uint8_t const*>(text.data()), text.size()));
}

}
