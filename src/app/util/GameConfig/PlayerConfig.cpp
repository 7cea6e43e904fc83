/*
 * Builds a player from a server reply and keeps track of what the player owns and wears. Owned
 * items are shared JSON rows keyed by equipment id, and each preset maps an equipment type to the
 * id worn there. Changing clothes first works out which types clash with the new item, then takes
 * their rows off and puts the item on. Rows whose item is not in Assets::eq_list are skipped, so
 * the catalogue has to be loaded before a player is built.
 */
#include "app/util/GameConfig/PlayerConfig.h"

#include "app/util/Assets.h"
#include "app/util/GameState.h"
#include "platform/core/Json.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <utility>

using vx::Json;

// The rows of a reply member sent as a list, or as an object of rows. An object's rows are
// taken with numeric keys first in ascending order, as a list would send them, then the rest.
static std::vector<nlohmann::json const*> rows_of(nlohmann::json const* member)
{
    // The pointers lead into the reply and are valid only while it is. A member that is absent or
    // neither list nor object gives no rows.
    std::vector<nlohmann::json const*> rows;
    if (!member)
        return rows;
    if (member->is_array()) {
        for (auto const& row : *member)
            rows.push_back(&row);
        return rows;
    }
    if (!member->is_object())
        return rows;
    std::vector<std::pair<std::optional<std::int64_t>, nlohmann::json const*>> keyed;
    for (auto it = member->begin(); it != member->end(); ++it)
        keyed.emplace_back(IdKey::parse(std::string_view(it.key())), &it.value());
    // Numeric keys compare by value, so "2" comes before "10". Other keys compare equal among
    // themselves, and the stable sort keeps their order. The order matters to update_inventory(),
    // where a later row wins.
    std::stable_sort(keyed.begin(), keyed.end(), [](auto const& a, auto const& b) {
        if (a.first && b.first)
            return *a.first < *b.first;
        return a.first.has_value() && !b.first.has_value();
    });
    for (auto const& [key, row] : keyed)
        rows.push_back(row);
    return rows;
}

static nlohmann::json const& profile_of(nlohmann::json const& data)
{
    // Static, so that the returned reference is valid for a reply without a profile too.
    static nlohmann::json const none;
    auto const* profile = Json::find(data, "player_data");
    return profile ? *profile : none;
}

PlayerConfig::PlayerConfig(nlohmann::json const& data)
    : id(Json::text(profile_of(data), "player_id"))
    , portal_id(Json::text(profile_of(data), "portal_id"))
    , name(Json::text(profile_of(data), "name"))
    , portal_name(Json::text(profile_of(data), "portal_name"))
    , gender(Json::integer(profile_of(data), "gender"))
    , skin(Json::integer(profile_of(data), "skin"))
    , zeny(Json::integer(profile_of(data), "zeny"))
    , status(Json::text(profile_of(data), "status"))
    , rated(Json::integer(profile_of(data), "rated"))
    , daily_emoji_count(Json::integer(profile_of(data), "daily_emoji_count"))
{
    // Emoji are read only here; a later update_inventory() leaves them alone.
    update_inventory(data);
    for (auto const* row : rows_of(Json::find(data, "player_emoji")))
        emoji.push_back(Json::integer(*row, "emoji_id"));
}

// The catalogue record of a row's item, or nullptr.
static Equip const* equip_of(nlohmann::json const& row)
{
    auto const* equip_id = Json::find(row, "equip_id");
    auto key = equip_id ? IdKey::of(*equip_id) : std::nullopt;
    // nullptr covers a row without an id, an id not in plain decimal form, and one the catalogue
    // lacks.
    return key ? Assets::eq_list.find(*key) : nullptr;
}

void PlayerConfig::update_inventory(nlohmann::json const& data)
{
    // Collected in locals, so a throw while the rows are read leaves the current wardrobe
    // untouched.
    IdMap<Row> owned;
    Preset worn;
    for (auto const* row : rows_of(Json::find(data, "player_wardrobe"))) {
        auto const* equip = equip_of(*row);
        if (!equip)
            continue;
        // The row is copied, so the inventory does not depend on the reply's lifetime. A repeated
        // id keeps the last row.
        owned.set(equip->id, std::make_shared<nlohmann::json>(*row));
        auto row_status = Json::integer(*row, "status");
        // Statuses 2 and 3 both count as worn. Of two worn rows of the same type the later takes
        // the place, while both stay owned.
        if (row_status == 2 || row_status == 3)
            worn.insert_or_assign(equip->type, equip->id);
    }
    inventory = std::move(owned);
    // Replaces the whole map: both presets start out equal, and changes made while trying on are
    // lost.
    presets = { { "casual", worn }, { "preview", worn } };
}

PlayerConfig::Preset const& PlayerConfig::preset_named(std::string_view preset) const
{
    auto it = presets.find(preset);
    if (it == presets.end())
        throw std::out_of_range("PlayerConfig " + id + ": no preset \"" + std::string(preset) + "\"");
    return it->second;
}

PlayerConfig::Preset& PlayerConfig::preset_named(std::string_view preset)
{
    // as_const selects the const overload, without which this would call itself forever. Casting
    // const away is allowed because this object is not const here.
    return const_cast<Preset&>(std::as_const(*this).preset_named(preset));
}

static bool is_one_of(std::string_view type, std::initializer_list<std::string_view> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The list may hold repeats: "bot-inner" gives fullsuitereplace, divingsuit, bot-inner, bot-outer,
// bot-inner. Tops exclude suits but not each other, so "top-inner" and "top-outer" can be worn
// together, while the two bottoms cannot. The last entry views the argument, which must outlive
// the result.
std::vector<std::string_view> PlayerConfig::types_taken_off(std::string_view type)
{
    std::vector<std::string_view> types;
    // One by one: GCC 12 at -O3 takes a range insert here for an out-of-bounds copy.
    auto take_off = [&](std::initializer_list<std::string_view> more) {
        for (auto more_type : more)
            types.push_back(more_type);
    };
    if (is_one_of(type, { "top-inner", "top-outer", "bot-inner", "bot-outer", "fullsuitereplace", "divingsuit" }))
        take_off({ "fullsuitereplace", "divingsuit" });
    if (is_one_of(type, { "fullsuitereplace", "divingsuit" }))
        take_off({ "top-inner", "top-outer", "bot-inner", "bot-outer", "fullsuitereplace", "divingsuit" });
    if (is_one_of(type, { "boots", "shoes", "flippers" }))
        take_off({ "boots", "shoes", "flippers" });
    if (is_one_of(type, { "bot-inner", "bot-outer" }))
        take_off({ "bot-inner", "bot-outer" });
    if (is_one_of(type, { "specs", "goggles" }))
        take_off({ "specs", "goggles" });
    if (is_one_of(type, { "hat", "divinghood" }))
        take_off({ "hat", "divinghood" });
    if (is_one_of(type, { "gloves", "divinggloves" }))
        take_off({ "gloves", "divinggloves" });
    // Added for every type, so an item in none of the groups still replaces its own kind.
    take_off({ type });
    return types;
}

std::vector<PlayerConfig::Row> PlayerConfig::get_unequip(std::int64_t eq_id, std::string_view preset) const
{
    // Fetched first, so an unknown preset throws even when the item is unknown too.
    auto const& worn = preset_named(preset);
    std::vector<Row> rows;
    auto const* equip = Assets::eq_list.find(eq_id);
    if (!equip)
        return rows;
    for (auto type : types_taken_off(equip->type)) {
        auto it = worn.find(type);
        if (it == worn.end())
            continue;
        auto const* row = inventory.find(it->second);
        // A worn id without an inventory row gives a null entry, which equip_id() passes over.
        // Repeated types repeat the same row.
        rows.push_back(row ? *row : nullptr);
    }
    return rows;
}

void PlayerConfig::equip_id(std::int64_t eq_id, std::string_view preset, std::optional<std::vector<Row>> const& unequip)
{
    auto& worn = preset_named(preset);
    // Copies the pointers, not the rows, so the status written below reaches the inventory. A list
    // given by the caller replaces the computed one entirely.
    auto const rows = unequip ? *unequip : get_unequip(eq_id, preset);
    // "preview" is only tried on: the rows keep the state the server knows.
    bool const trying_on = preset == "preview";
    for (auto const& row : rows) {
        if (!row)
            continue;
        // Status 1 is one that update_inventory() does not count as worn. Any other inventory
        // sharing this row sees the change as well.
        if (!trying_on && row->is_object())
            (*row)["status"] = 1;
        // Erases by type, so a row repeated in the list does no harm the second time.
        if (auto const* equip = equip_of(*row))
            worn.erase(equip->type);
    }
    // Id 0 puts nothing on; the call then only takes off the rows listed.
    if (eq_id == 0)
        return;
    auto const* equip = Assets::eq_list.find(eq_id);
    if (!equip)
        return;
    worn.insert_or_assign(equip->type, eq_id);
    // Lets the user dress a friend's avatar in what the user owns.
    if (id != GameState::player_id && !inventory.contains(eq_id) && GameState::me)
        if (auto const* row = GameState::me->inventory.find(eq_id))
            inventory.set(eq_id, *row);
}

void PlayerConfig::update_preview_preset(std::string_view preset)
{
    // Copied before the map is touched, so an unknown preset throws with "preview" unchanged, and
    // naming "preview" itself is harmless.
    auto copy = preset_named(preset);
    presets.insert_or_assign("preview", std::move(copy));
}
