#pragma once

#include <filesystem>
#include <string>

namespace vx {

// The key game-session secrets are derived from (and, read the same way, the store stand-in's
// receipt key). Every process serving one database needs the same key, so it lives in a file
// they share: 64 hexadecimal digits, made readable by its owner only when missing.
class SessionKey {
public:
    static constexpr std::size_t BYTES = 32;

    // Reads the key, making the file first when there is none; throws with what the key is, the
    // file and the reason.
    static std::string load(std::filesystem::path const& file, std::string const& what = "session key");
};

}
