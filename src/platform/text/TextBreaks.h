#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Where a text may be divided, by ICU.
// User-perceived characters (extended grapheme clusters): a Thai syllable with its vowel and tone
// marks, an emoji with its skin tone, a flag, a family joined by ZWJ, a keycap. What a length
// limit counts and what Backspace removes.
// Line breaks: the Unicode line breaking rules with ICU's tailoring for the language: after
// spaces, between CJK characters but never before closing punctuation or small kana, and Thai
// between words, from ICU's dictionary.
class TextBreaks {
public:
    // Where each cluster of `text` starts, in code points, then the text's length.
    static std::vector<int> graphemes(std::u32string_view text);
    // Clusters of a UTF-8 text (malformed bytes count one each, as U+FFFD).
    static int grapheme_count(std::string_view utf8);
    // Code point indexes inside `text` (never 0 or the end) before which a line may break.
    static std::vector<int> line_breaks(std::u32string_view text, std::string const& language);
};

}
