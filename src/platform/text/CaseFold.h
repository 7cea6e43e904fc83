#pragma once

#include <string>
#include <string_view>

namespace vx {

// Case-insensitive matching for every script, by the full Unicode case folding (so "ß" meets
// "SS" and the Greek final sigma meets the other two). Malformed UTF-8 matches as U+FFFD.
class CaseFold {
public:
    // The folded form of a UTF-8 text, in UTF-8.
    static std::string fold(std::string_view text);
    // Whether `text` holds `part` once both are folded, character for character: nothing in
    // `part` is a pattern. An empty `part` is in every text.
    static bool contains(std::string_view text, std::string_view part);
};

}
