/*
 * Holds the content tables as one static record and turns the parsed content streams into them.
 * Each builder checks that the stream is a list, skips what is not an active record, fills a local
 * table and moves it over the old one at the end. A throw on the way therefore leaves the previous
 * table in place, and building again replaces the table instead of adding to it.
 */
#include "app/util/Assets.h"

#include "platform/gfx/Stage.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeleton/SkeletonFactory.h"
#include "platform/ui/PopUpLayer.h"
#include "platform/ui/SimpleScrollBar.h"

#include <algorithm>
#include <stdexcept>

// The public names in the header are references to this record's members. They stay valid across
// reset because it assigns to the record in place.
Assets::State Assets::s_state;
vx::SkeletonClock Assets::skeleton_clock;

// The part before the first colon is the name the loaded picture is filed under, so
// "btn_tick::png" is looked up as "btn_tick".
std::vector<std::string> const Assets::static_list {
    "add_zeny_end::png",
    "add_zeny_tile::png",
    "btn_add_off::png",
    "btn_add_on::png",
    "btn_blue_off::png",
    "btn_blue_on::png",
    "btn_close_off::png",
    "btn_close_on::png",
    "btn_cross::png",
    "btn_done_off::png",
    "btn_done_on::png",
    "btn_green_off::png",
    "btn_green_on::png",
    "btn_pax_edit_off::png",
    "btn_pax_edit_on::png",
    "btn_pax_off::png",
    "btn_pax_on::png",
    "btn_pax_selected::png",
    "btn_red_off::png",
    "btn_red_on::png",
    "btn_subm::png",
    "btn_tick::png",
    "edit_bg::png",
    "emoji_thumb_current::png",
    "emoji_thumb_selected::png",
    "equip_skin_1::png",
    "equip_skin_2::png",
    "equip_skin_3::png",
    "equip_skin_4::png",
    "equip_skin_5::png",
    "equip_thumb_current::png",
    "equip_thumb_selected::png",
    "ico_caption_edit::png",
    "ico_change::png",
    "ico_checkbox::png",
    "ico_checkbox_tick::png",
    "ico_facebook::png",
    "ico_favourite_off::png",
    "ico_favourite_on::png",
    "ico_gallery::png",
    "ico_item_zeny::png",
    "ico_item_zeny_base::png",
    "ico_line::png",
    "ico_recent_off::png",
    "ico_recent_on::png",
    "ico_search::png",
    "ico_twitter::png",
    "ico_zeny::png",
    "loading_profile_pic::png",
    "popup_bg::png",
    "scrollbar::png",
    "search_bar::png",
    "subm_delete_off::png",
    "subm_delete_on::png",
    "subm_edit_off::png",
    "subm_edit_on::png",
    "subm_faq_off::png",
    "subm_faq_on::png",
    "subm_friends_off::png",
    "subm_friends_on::png",
    "subm_language_off::png",
    "subm_language_on::png",
    "subm_logout_off::png",
    "subm_logout_on::png",
    "subm_notifications_off::png",
    "subm_notifications_on::png",
    "tab_bot_done_off::png",
    "tab_bot_done_on::png",
    "tab_bot_emoji_off::png",
    "tab_bot_emoji_on::png",
    "tab_bot_equip_off::png",
    "tab_bot_equip_on::png",
    "tab_bot_off::png",
    "tab_bot_on::png",
    "tab_bot_pax_off::png",
    "tab_bot_pax_on::png",
    "tab_emoji_1_off::png",
    "tab_emoji_1_on::png",
    "tab_emoji_2_off::png",
    "tab_emoji_2_on::png",
    "tab_emoji_3_off::png",
    "tab_emoji_3_on::png",
    "tab_equip_accessories_off::png",
    "tab_equip_accessories_on::png",
    "tab_equip_base::png",
    "tab_equip_bottom_off::png",
    "tab_equip_bottom_on::png",
    "tab_equip_diving_off::png",
    "tab_equip_diving_on::png",
    "tab_equip_eyebrows_off::png",
    "tab_equip_eyebrows_on::png",
    "tab_equip_eyes_off::png",
    "tab_equip_eyes_on::png",
    "tab_equip_facial_off::png",
    "tab_equip_facial_on::png",
    "tab_equip_feet_off::png",
    "tab_equip_feet_on::png",
    "tab_equip_gender_female_off::png",
    "tab_equip_gender_female_on::png",
    "tab_equip_gender_male_off::png",
    "tab_equip_gender_male_on::png",
    "tab_equip_hair_off::png",
    "tab_equip_hair_on::png",
    "tab_equip_makeup_off::png",
    "tab_equip_makeup_on::png",
    "tab_equip_mouth_off::png",
    "tab_equip_mouth_on::png",
    "tab_equip_on::png",
    "tab_equip_onepiece_off::png",
    "tab_equip_onepiece_on::png",
    "tab_equip_skin_off::png",
    "tab_equip_skin_on::png",
    "tab_equip_swimwear_off::png",
    "tab_equip_swimwear_on::png",
    "tab_equip_top_off::png",
    "tab_equip_top_on::png",
    "watermark::png",
};

// Needs the stage to be set and the static pictures to be loaded. On a stage 720 wide the thumb
// and the padding are both 7.2. Each call makes a new bar.
std::shared_ptr<vx::SimpleScrollBar> Assets::scrollbar_vertical()
{
    auto bar = std::make_shared<vx::SimpleScrollBar>(
        static_picture(static_pictures, "scrollbar", "Assets::scrollbar_vertical"));
    float width = stage->stage_width() / 100;
    bar->set_thumb_width(width);
    bar->set_padding(width);
    return bar;
}

// Iterating over a JSON object would visit its values as if they were records, so anything but an
// array is turned down by name and actual type.
static void check_list(nlohmann::json const& stream, char const* name)
{
    if (!stream.is_array())
        throw std::invalid_argument(std::string(name) + ": expected a list of records, got " + stream.type_name());
}

// Only the text "0" and a number equal to zero switch a record off. Other texts, such as "1" or
// "00", leave it on, as does a value of another type.
static bool is_active(nlohmann::json const& record)
{
    auto it = record.find("active");
    if (it == record.end())
        return true;
    if (it->is_string())
        return it->get_ref<std::string const&>() != "0";
    if (it->is_number())
        return it->get<double>() != 0;
    return true;
}

void Assets::build_eq_list(nlohmann::json const& stream, DrawingLookup const& drawings)
{
    check_list(stream, "config_stream/equip");
    IdMap<Equip> built;
    for (auto const& record : stream) {
        if (!record.is_object() || !is_active(record))
            continue;
        Equip equip(record, drawings);
        // The id is copied out first because the record is moved in the same call that needs the
        // id as its key.
        auto id = equip.id;
        built.set(id, std::move(equip));
    }
    eq_list = std::move(built);
}

void Assets::build_emoji_list(nlohmann::json const& stream)
{
    check_list(stream, "config_stream/emoji");
    std::map<std::string, Emoji, std::less<>> built;
    for (auto const& record : stream) {
        if (!record.is_object() || !is_active(record))
            continue;
        Emoji emoji(record);
        auto id = emoji.id;
        // Overwrites an entry with the same id, so the last active record in the stream wins.
        built.insert_or_assign(std::move(id), std::move(emoji));
    }
    emoji_list = std::move(built);
}

void Assets::build_coin_pack_list(nlohmann::json const& stream)
{
    check_list(stream, "config_stream/coin_pack");
    std::vector<CoinPack> built;
    for (auto const& record : stream) {
        if (!record.is_object() || !is_active(record))
            continue;
        CoinPack pack(record);
        // A pack needs a product id to be bought by and an amount above zero to give, so zero and
        // negative amounts are dropped too.
        if (!pack.product_id.empty() && pack.zeny > 0)
            built.push_back(std::move(pack));
    }
    // Stable, so packs with equal amounts keep the stream's order: 500 (first), 100, 500 (second)
    // becomes 100, 500 (first), 500 (second).
    std::stable_sort(built.begin(), built.end(), [](auto const& a, auto const& b) { return a.zeny < b.zeny; });
    coin_pack_list = std::move(built);
}

void Assets::reset()
{
    s_state = {};
}
