#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One sticker template of the emoji catalogue, built from one object of the emoji
// configuration. Places: 1 the user, 1_1 the user's masked copy, 2 and 3 the friends.
// A missing key gives 0 or the empty text (none); construction never fails.
class Emoji {
public:
    static constexpr int EMOJI_THUMBNAIL_WIDTH = 540;
    static constexpr int EMOJI_THUMBNAIL_HEIGHT = 288;

    explicit Emoji(nlohmann::json const& config);

    std::string id;
    std::string name_en_US;
    std::string name_zh_CN;
    std::string name_zh_TW;
    std::string name_jp_JP;
    std::string name_th_TH;
    std::string caption_en_US;
    std::string caption_zh_CN;
    std::string caption_zh_TW;
    std::string caption_jp_JP;
    std::string caption_th_TH;
    // Search words per language, separated by commas ("morning, hello, wake up"); none when
    // the record has none.
    std::string tags_en_US;
    std::string tags_zh_CN;
    std::string tags_zh_TW;
    std::string tags_jp_JP;
    std::string tags_th_TH;
    // The Unicode emoji a messenger files the sticker under, from the configured list separated
    // by commas ("👋, 🙂"); empty when the record has none.
    std::vector<std::string> sticker_emoji;
    // Label of this emoji's frame in the template drawing "emoticon_emoji".
    std::string frame_name;
    // Picture name in the loaded packs: the configured name followed by ".jpg"; none when
    // no name is configured.
    std::string thumbnail;
    // Friends' places besides the user's: 0, 1 or 2.
    std::int64_t avatar_count { 0 };
    std::int64_t zeny { 0 };

    // The pose each place plays.
    std::string player_1;
    std::string player_2;
    std::string player_3;
    std::string player_1_1;

    // Equipment ids shown instead of the avatar's own features; 0 shows the avatar's own.
    std::int64_t player_1_fixed_brow { 0 };
    std::int64_t player_1_1_fixed_brow { 0 };
    std::int64_t player_2_fixed_brow { 0 };
    std::int64_t player_3_fixed_brow { 0 };
    std::int64_t player_1_fixed_eye { 0 };
    std::int64_t player_1_1_fixed_eye { 0 };
    std::int64_t player_2_fixed_eye { 0 };
    std::int64_t player_3_fixed_eye { 0 };
    std::int64_t player_1_fixed_mouth { 0 };
    std::int64_t player_1_1_fixed_mouth { 0 };
    std::int64_t player_2_fixed_mouth { 0 };
    std::int64_t player_3_fixed_mouth { 0 };
    std::int64_t player_1_face_fixed_marking { 0 };
    std::int64_t player_1_1_face_fixed_marking { 0 };
    std::int64_t player_2_face_fixed_marking { 0 };
    std::int64_t player_3_face_fixed_marking { 0 };

    // 4 wears the face only; anything else the whole outfit.
    std::int64_t player_1_equip_set { 0 };
    std::int64_t player_2_equip_set { 0 };
    std::int64_t player_3_equip_set { 0 };
    std::int64_t player_1_1_equip_set { 0 };

    // Where each player is tagged on a picture shared to the social network.
    std::int64_t player_1_tag_x { 0 };
    std::int64_t player_1_tag_y { 0 };
    std::int64_t player_2_tag_x { 0 };
    std::int64_t player_2_tag_y { 0 };
    std::int64_t player_3_tag_x { 0 };
    std::int64_t player_3_tag_y { 0 };

    // The caption in the current language with the players' names put in: "{0}" the user,
    // "{1}" and "{2}" the players of "p2" and "p3", each at its first occurrence only and only
    // when its place is filled. Empty for a language without caption.
    std::string get_caption() const;
    // The same, with `stand_in` for every placeholder left (an empty place's, or a repeat), so
    // that no "{1}" ever reaches the screen or a shared picture.
    std::string get_caption(std::string_view stand_in) const;
    // The search words of the current language one by one, blanks around each left out; empty
    // for a language without them.
    std::vector<std::string> get_tags() const;

private:
    // The one of the five texts that belongs to the current language; none for any other.
    static std::string const& in_language(std::string const& en_US, std::string const& zh_CN, std::string const& zh_TW,
        std::string const& jp_JP, std::string const& th_TH);
    std::string filled_caption(std::optional<std::string_view> stand_in) const;
};
