#pragma once

#include <filesystem>
#include <string>

namespace vx {

// The key game-session secrets are derived from. Every process serving one database needs the
// same key, so it lives in a file they share: 64 hexadecimal digits, made readable by its owner
// only when missing.
class SessionKey {
public:
    static constexpr std::size_t BYTES = 32;

    // Reads the key, making the file first when there is none; throws with the file and reason.
    static std::string load(std::filesystem::path const& file);
};

}
