#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace vx {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Files and folders of the data folder, readable by the server's user only, and never left
// half-written: a file is written whole under a private name first, or not at all.
class PrivateFile {
public:
    // The bytes written and synced under a name of its own beside file; throws FileError
    // (with the reason, nothing left behind) when they cannot be.
    static std::filesystem::path write_draft(std::filesystem::path const& file, std::string_view bytes);
    // Replaces file with the bytes, whole.
    static void write(std::filesystem::path const& file, std::string_view bytes);
    // Makes the folder and any missing parent owner-only.
    static void make_folder(std::filesystem::path const& folder);
};

}
