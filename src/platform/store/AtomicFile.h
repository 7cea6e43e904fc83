#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// A file that could not be written: the message names the file and the reason; full() tells a
// disk without room for it from other failures, so the user can be told to make room.
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(std::string const& what, bool full)
        : std::runtime_error(what)
        , m_full(full)
    {
    }
    bool full() const { return m_full; }

private:
    bool m_full;
};

// Writes a file whole or not at all: the bytes go to NAME.part, are flushed to the disk, and only
// then renamed over NAME. On any failure the part is removed and NAME is as it was, so a reader
// (the next start, or another app) never finds half a file under its own name.
class AtomicFile {
public:
    // Makes the folder when needed. Throws FileWriteError.
    static void write(std::filesystem::path const& file, std::string_view bytes);
    static void write(std::filesystem::path const& file, std::vector<std::uint8_t> const& bytes);
};

}
