#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vx {

// A file that is complete under its own name or not there at all: the bytes go to a file
// beside it, which then takes the name. Another program may read it the moment it appears.
class AtomicFile {
public:
    // Throws std::runtime_error naming the file and what failed; nothing is left behind then.
    static void write(std::filesystem::path const& file, std::vector<std::uint8_t> const& bytes);
};

}
