/*
 * Tests a trimmed query as a substring of the texts an emoji has in one language. matches picks
 * those texts through texts_of and tries the caption, the name and then the tags. filter applies
 * it to a whole list and returns the same pointers, so no entry may be null and the results live
 * as long as the caller's emojis.
 */
#include "app/menu/EmojiSearch.h"

#include "app/util/GameConfig/Emoji.h"

#include "platform/text/CaseFold.h"

namespace {

// Points into the emoji instead of copying its strings, so it must not outlive the emoji.
struct Texts {
    std::string const* caption;
    std::string const* name;
    std::string const* tags;
};

Texts texts_of(Emoji const& emoji, std::string_view language)
{
    if (language == "cn")
        return { &emoji.caption_zh_CN, &emoji.name_zh_CN, &emoji.tags_zh_CN };
    if (language == "tw")
        return { &emoji.caption_zh_TW, &emoji.name_zh_TW, &emoji.tags_zh_TW };
    if (language == "jp")
        return { &emoji.caption_jp_JP, &emoji.name_jp_JP, &emoji.tags_jp_JP };
    if (language == "th")
        return { &emoji.caption_th_TH, &emoji.name_th_TH, &emoji.tags_th_TH };
    return { &emoji.caption_en_US, &emoji.name_en_US, &emoji.tags_en_US };
}

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view BLANKS = " \t\n\r";
    auto first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos)
        return {};
    // For "  cat " first is 2 and the last non-blank is at 4, so 4 - 2 + 1 = 3 characters remain.
    return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

// Tags one by one, so a query never matches across the comma between two of them.
bool in_tags(std::string_view tags, std::string_view query)
{
    // "cat, big dog" is tried as "cat" and then "big dog". Without a comma, substr takes the whole
    // rest and the break ends the loop after it.
    while (!tags.empty()) {
        auto comma = tags.find(',');
        if (vx::CaseFold::contains(trimmed(tags.substr(0, comma)), query))
            return true;
        if (comma == std::string_view::npos)
            break;
        tags.remove_prefix(comma + 1);
    }
    return false;
}

}

bool EmojiSearch::matches(Emoji const& emoji, std::string_view query, std::string_view language)
{
    query = trimmed(query);
    if (query.empty())
        return true;
    auto texts = texts_of(emoji, language);
    return vx::CaseFold::contains(*texts.caption, query) || vx::CaseFold::contains(*texts.name, query)
        || in_tags(*texts.tags, query);
}

std::vector<Emoji const*> EmojiSearch::filter(
    std::vector<Emoji const*> const& emojis, std::string_view query, std::string_view language)
{
    std::vector<Emoji const*> found;
    for (auto const* emoji : emojis)
        if (matches(*emoji, query, language))
            found.push_back(emoji);
    return found;
}
