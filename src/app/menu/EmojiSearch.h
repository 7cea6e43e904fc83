#pragma once

#include <string>
#include <string_view>
#include <vector>

class Emoji;

// Finds emojis by what they say: the caption, the name and the search words of one language,
// ignoring case in every script as the friend search does.
class EmojiSearch {
public:
    // Whether `query` (blanks around it ignored) is part of the caption, the name or one of the
    // tags of `emoji` in `language` ("en", "cn", "tw", "jp", "th"; any other reads English).
    // An empty query matches every emoji.
    static bool matches(Emoji const& emoji, std::string_view query, std::string_view language);
    // The emojis of `emojis` that match, in their order.
    static std::vector<Emoji const*> filter(
        std::vector<Emoji const*> const& emojis, std::string_view query, std::string_view language);
};
