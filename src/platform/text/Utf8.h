#pragma once

#include <string>
#include <string_view>

namespace vx {

// UTF-8 to code points and back. Text from outside may be malformed: every byte that does not
// start a well-formed sequence (overlong forms, surrogates and values past U+10FFFF included)
// decodes to U+FFFD, so nothing is dropped silently and counts stay predictable.
class Utf8 {
public:
    static constexpr char32_t REPLACEMENT = U'\uFFFD';

    static std::u32string decode(std::string_view text);
    static std::string encode(std::u32string_view text);
    // Code points, counted as decode() would.
    static int length(std::string_view text);
};

}
