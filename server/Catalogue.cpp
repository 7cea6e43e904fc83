/*
 * Turns the equip, emoji and coin pack streams into lookup tables. tables() hands out a shared,
 * read-only set and builds a new one when a stream's tag changes. Pointers from the find methods
 * point into that set, so a caller must hold the shared pointer while using them.
 */
#include "server/Catalogue.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace vx {

Catalogue::Equip const* Catalogue::Tables::find_equip(std::int64_t id) const
{
    auto it = equip.find(id);
    return it == equip.end() ? nullptr : &it->second;
}

Catalogue::Emoji const* Catalogue::Tables::find_emoji(std::int64_t id) const
{
    auto it = emoji.find(id);
    return it == emoji.end() ? nullptr : &it->second;
}

Catalogue::CoinPack const* Catalogue::Tables::find_coin_pack(std::string_view product_id) const
{
    auto it = coin_packs.find(product_id);
    return it == coin_packs.end() ? nullptr : &it->second;
}

// Accepts both "0" and the number 0. A missing field is not zero, so records count as active and
// on sale unless they say otherwise.
static bool is_zero(nlohmann::json const* value)
{
    return value && ((value->is_string() && *value == "0") || (value->is_number() && *value == 0));
}

// Any other text, an empty one included, gives 0.
static std::int64_t gender_code(std::string const& text)
{
    if (text == "female")
        return 1;
    if (text == "both")
        return 3;
    return 0;
}

// The records of one stream: a JSON list, or an empty list with a warning when unreadable.
static nlohmann::json records(ContentFolder const& content, std::string const& id)
{
    auto text = content.read_stream(id);
    auto json = text ? Json::parse(*text) : std::nullopt;
    if (!json || !json->is_array()) {
        Log::warning("catalogue: config_stream/" + id + " is missing or not a JSON list");
        return nlohmann::json::array();
    }
    return *json;
}

static void read_equip(ContentFolder const& content, Catalogue::Tables& tables)
{
    for (auto const& record : records(content, "equip")) {
        if (is_zero(Json::find(record, "active")))
            continue;
        Catalogue::Equip equip;
        equip.id = Json::integer(record, "id");
        equip.type = Json::text(record, "eq_type");
        equip.gender = gender_code(Json::text(record, "gender"));
        equip.minlvl = Json::integer(record, "minlvl");
        equip.price = Json::integer(record, "emoji_zeny");
        equip.on_sale = !is_zero(Json::find(record, "sale"));
        // A later record with the same id replaces the earlier one.
        tables.equip[equip.id] = equip;
    }
}

static void read_emoji(ContentFolder const& content, Catalogue::Tables& tables)
{
    for (auto const& record : records(content, "emoji")) {
        if (is_zero(Json::find(record, "active")))
            continue;
        auto id = Json::text(record, "id");
        // The app keeps owned emojis as integers, so only ids of digits can be bought.
        auto number = Json::integer(record, "id");
        // The number must print back as the same text: "12" passes, while "007" and "12a" cannot,
        // since to_string writes neither leading zeros nor letters.
        if (std::to_string(number) != id)
            continue;
        tables.emoji[number] = Catalogue::Emoji { number, Json::integer(record, "emoji_zeny") };
    }
}

// A pack that gives no coins is no product.
static void read_coin_packs(ContentFolder const& content, Catalogue::Tables& tables)
{
    for (auto const& record : records(content, "coin_pack")) {
        if (is_zero(Json::find(record, "active")))
            continue;
        Catalogue::CoinPack pack { Json::text(record, "product_id"), Json::integer(record, "zeny") };
        if (!pack.product_id.empty() && pack.zeny > 0)
            tables.coin_packs[pack.product_id] = pack;
    }
}

// A missing stream has an empty tag, so the tables are rebuilt once it appears with a tag of its
// own.
static std::string tag_of(ContentFolder const& content, std::string_view id)
{
    auto stream = content.stream(id);
    return stream ? stream->tag : "";
}

std::shared_ptr<Catalogue::Tables const> Catalogue::tables() const
{
    // Tags are taken before the records are read. If a stream changes in between, the new records
    // sit under the old tag and the next call reloads them; the other order could keep old records
    // under a new tag.
    auto equip_tag = tag_of(m_content, "equip");
    auto emoji_tag = tag_of(m_content, "emoji");
    auto coin_pack_tag = tag_of(m_content, "coin_pack");
    // Held through the rebuild, so callers arriving together wait for one set instead of each
    // building their own.
    std::lock_guard lock(m_mutex);
    if (m_tables && m_tables->equip_tag == equip_tag && m_tables->emoji_tag == emoji_tag
        && m_tables->coin_pack_tag == coin_pack_tag)
        return m_tables;
    auto tables = std::make_shared<Tables>();
    tables->equip_tag = equip_tag;
    tables->emoji_tag = emoji_tag;
    tables->coin_pack_tag = coin_pack_tag;
    read_equip(m_content, *tables);
    read_emoji(m_content, *tables);
    read_coin_packs(m_content, *tables);
    // Published only when complete: an exception while reading leaves the previous set in place,
    // and callers holding that set keep it alive after the swap.
    m_tables = tables;
    return m_tables;
}

}
