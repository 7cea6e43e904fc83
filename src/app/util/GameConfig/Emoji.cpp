/*
 * Reads one sticker template from JSON and hands out its caption and search words in the player's
 * language. The constructor copies the configured texts of all languages; the choice between them
 * is made on each call from Locale::current_language, so a language change shows at the next call.
 * Captions also take the names of the players in GameState at that moment, and the stored texts
 * stay unchanged.
 */
#include "app/util/GameConfig/Emoji.h"

#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "platform/core/Json.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

using vx::Json;

// Items of a list separated by commas, blanks around each left out, empty ones dropped.
static std::vector<std::string> items_of(std::string_view list)
{
    constexpr std::string_view BLANKS = " \t\n\r";
    std::vector<std::string> items;
    while (!list.empty()) {
        // With no comma left, find gives npos, and the minimum turns that into the list's size, so
        // the last item is simply the rest.
        auto comma = std::min(list.find(','), list.size());
        auto item = list.substr(0, comma);
        auto first = item.find_first_not_of(BLANKS);
        // An item of blanks only has no first non-blank and is dropped. Inner blanks stay: in " a
        // b " the first is at 1 and the last at 3, so three characters, "a b", are copied.
        if (first != std::string_view::npos)
            items.emplace_back(item.substr(first, item.find_last_not_of(BLANKS) - first + 1));
        // Steps over the comma too. After the last item comma + 1 is one past the size, which
        // remove_prefix must not be given; the minimum empties the list instead and ends the loop.
        // For "a,b" it removes 2 characters, then 1.
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return items;
}

static std::string thumbnail_name(nlohmann::json const& config)
{
    // A missing name has to stay empty, since ".jpg" alone would look like a configured picture.
    auto name = Json::text(config, "thumbnail");
    return name.empty() ? name : name + ".jpg";
}

// The price comes from the key "emoji_zeny", unlike the other members, whose keys match their
// names. The sticker emoji are split once here, while the tags stay as configured and are split on
// each get_tags() call.
Emoji::Emoji(nlohmann::json const& config)
    : id(Json::text(config, "id"))
    , name_en_US(Json::text(config, "name_en_US"))
    , name_zh_CN(Json::text(config, "name_zh_CN"))
    , name_zh_TW(Json::text(config, "name_zh_TW"))
    , name_jp_JP(Json::text(config, "name_jp_JP"))
    , name_th_TH(Json::text(config, "name_th_TH"))
    , caption_en_US(Json::text(config, "caption_en_US"))
    , caption_zh_CN(Json::text(config, "caption_zh_CN"))
    , caption_zh_TW(Json::text(config, "caption_zh_TW"))
    , caption_jp_JP(Json::text(config, "caption_jp_JP"))
    , caption_th_TH(Json::text(config, "caption_th_TH"))
    , tags_en_US(Json::text(config, "tags_en_US"))
    , tags_zh_CN(Json::text(config, "tags_zh_CN"))
    , tags_zh_TW(Json::text(config, "tags_zh_TW"))
    , tags_jp_JP(Json::text(config, "tags_jp_JP"))
    , tags_th_TH(Json::text(config, "tags_th_TH"))
    , sticker_emoji(items_of(Json::text(config, "sticker_emoji")))
    , frame_name(Json::text(config, "frame_name"))
    , thumbnail(thumbnail_name(config))
    , avatar_count(Json::integer(config, "avatar_count"))
    , zeny(Json::integer(config, "emoji_zeny"))
    , player_1(Json::text(config, "player_1"))
    , player_2(Json::text(config, "player_2"))
    , player_3(Json::text(config, "player_3"))
    , player_1_1(Json::text(config, "player_1_1"))
    , player_1_fixed_brow(Json::integer(config, "player_1_fixed_brow"))
    , player_1_1_fixed_brow(Json::integer(config, "player_1_1_fixed_brow"))
    , player_2_fixed_brow(Json::integer(config, "player_2_fixed_brow"))
    , player_3_fixed_brow(Json::integer(config, "player_3_fixed_brow"))
    , player_1_fixed_eye(Json::integer(config, "player_1_fixed_eye"))
    , player_1_1_fixed_eye(Json::integer(config, "player_1_1_fixed_eye"))
    , player_2_fixed_eye(Json::integer(config, "player_2_fixed_eye"))
    , player_3_fixed_eye(Json::integer(config, "player_3_fixed_eye"))
    , player_1_fixed_mouth(Json::integer(config, "player_1_fixed_mouth"))
    , player_1_1_fixed_mouth(Json::integer(config, "player_1_1_fixed_mouth"))
    , player_2_fixed_mouth(Json::integer(config, "player_2_fixed_mouth"))
    , player_3_fixed_mouth(Json::integer(config, "player_3_fixed_mouth"))
    , player_1_face_fixed_marking(Json::integer(config, "player_1_face_fixed_marking"))
    , player_1_1_face_fixed_marking(Json::integer(config, "player_1_1_face_fixed_marking"))
    , player_2_face_fixed_marking(Json::integer(config, "player_2_face_fixed_marking"))
    , player_3_face_fixed_marking(Json::integer(config, "player_3_face_fixed_marking"))
    , player_1_equip_set(Json::integer(config, "player_1_equip_set"))
    , player_2_equip_set(Json::integer(config, "player_2_equip_set"))
    , player_3_equip_set(Json::integer(config, "player_3_equip_set"))
    , player_1_1_equip_set(Json::integer(config, "player_1_1_equip_set"))
    , player_1_tag_x(Json::integer(config, "player_1_tag_x"))
    , player_1_tag_y(Json::integer(config, "player_1_tag_y"))
    , player_2_tag_x(Json::integer(config, "player_2_tag_x"))
    , player_2_tag_y(Json::integer(config, "player_2_tag_y"))
    , player_3_tag_x(Json::integer(config, "player_3_tag_x"))
    , player_3_tag_y(Json::integer(config, "player_3_tag_y"))
{
}

std::string Emoji::get_caption() const
{
    return filled_caption(std::nullopt);
}

std::string Emoji::get_caption(std::string_view stand_in) const
{
    // An empty stand_in still counts as given: it removes the leftover placeholders.
    return filled_caption(stand_in);
}

std::vector<std::string> Emoji::get_tags() const
{
    return items_of(in_language(tags_en_US, tags_zh_CN, tags_zh_TW, tags_jp_JP, tags_th_TH));
}

// Returns one of its arguments by reference, so the result lives only as long as the text passed
// in; the callers here pass members.
std::string const& Emoji::in_language(std::string const& en_US, std::string const& zh_CN, std::string const& zh_TW,
    std::string const& jp_JP, std::string const& th_TH)
{
    // Static, because a reference to it is returned.
    static std::string const NONE;
    auto const& language = Locale::current_language;
    if (language == "en")
        return en_US;
    if (language == "cn")
        return zh_CN;
    if (language == "tw")
        return zh_TW;
    if (language == "jp")
        return jp_JP;
    if (language == "th")
        return th_TH;
    // There is no fallback to English here, unlike in Equip::name().
    return NONE;
}

std::string Emoji::filled_caption(std::optional<std::string_view> stand_in) const
{
    // A copy, since the names are written into it and the configured caption must survive for the
    // next call.
    std::string caption = in_language(caption_en_US, caption_zh_CN, caption_zh_TW, caption_jp_JP, caption_th_TH);
    if (caption.empty())
        return caption;

    // "{0}" is always the user, whoever stands in "p1".
    struct Fill {
        std::string_view placeholder;
        PlayerConfig const* player;
    };
    std::array<Fill, 3> fills { {
        { "{0}", GameState::me.get() },
        { "{1}", GameState::player_at("p2") },
        { "{2}", GameState::player_at("p3") },
    } };
    // Placeholders are found in the caption as configured, so a name that itself holds
    // "{1}" goes in literally. Filling from the back keeps the earlier positions valid.
    struct Found {
        // Offset in the caption before any replacement.
        std::size_t at;
        std::size_t size;
        std::string_view text;
    };
    std::vector<Found> found;
    for (auto const& fill : fills) {
        auto const& placeholder = fill.placeholder;
        bool first = true;
        // The search goes on behind the placeholder just seen, so each occurrence is visited once.
        for (auto at = caption.find(placeholder); at != std::string::npos;
             at = caption.find(placeholder, at + placeholder.size())) {
            if (first && fill.player)
                found.push_back({ at, placeholder.size(), fill.player->name });
            else if (stand_in)
                found.push_back({ at, placeholder.size(), *stand_in });
            first = false;
        }
    }
    // The finds are grouped by placeholder, not by position: "{1} hi {0}" records 7 before 0, and
    // "{0} hi {1}" records 0 before 7. Sorting in descending order makes both run 7, then 0. No
    // two finds share a position, as the placeholders differ.
    std::sort(found.begin(), found.end(), [](Found const& a, Found const& b) { return a.at > b.at; });
    for (auto const& [at, size, text] : found)
        caption.replace(at, size, text);
    return caption;
}
