#pragma once

#include "app/util/GameConfig/IdMap.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One player as the app knows it, the user or a friend: profile, coins, wardrobe, outfits and
// owned emojis, built from the "data" object of a player-data reply. It also owns the outfit
// rules: what a new item takes off, putting items on and off a preset, and resetting the try-on.
class PlayerConfig {
public:
    // A wardrobe row exactly as the server sent it ("player_wardrobe_id", "equip_id",
    // "status" 1 owned, 2 or 3 worn, and whatever else). Rows are shared: the same row may sit
    // in the user's and a friend's inventory, and a status change shows through both.
    using Row = std::shared_ptr<nlohmann::json>;
    // Equipment type to the one equipment id worn for it.
    using Preset = std::map<std::string, std::int64_t, std::less<>>;

    explicit PlayerConfig(nlohmann::json const& data);

    // Empty for a friend's avatar not yet stored on the server.
    std::string id;
    std::string portal_id;
    std::string name;
    std::string portal_name;
    std::int64_t gender { 0 };
    std::int64_t skin { 0 };
    std::int64_t zeny { 0 };
    // "pending" until the user has created a character, then "player".
    std::string status;
    std::int64_t rated { 0 };
    std::int64_t daily_emoji_count { 0 };
    // Owned items: equipment id to its row.
    IdMap<Row> inventory;
    // Always exactly "casual" (worn, as the server stores it) and "preview" (what the
    // mannequins show: "casual" with the item being tried on).
    std::map<std::string, Preset, std::less<>> presets;
    // Ids of the owned emojis, in row order.
    std::vector<std::int64_t> emoji;

    // Rebuilds inventory and both presets from data's "player_wardrobe"; rows of items outside
    // the catalogue are dropped. The profile and emoji stay as they are.
    void update_inventory(nlohmann::json const& data);

    // The types an item of `type` takes off the preset it goes on, in rule order, its own type
    // last; a type may come more than once.
    static std::vector<std::string_view> types_taken_off(std::string_view type);
    // The rows to take off when eq_id goes on the preset, in rule order; a row may come more
    // than once, and an entry is nullptr where the worn id has no row in this inventory.
    std::vector<Row> get_unequip(std::int64_t eq_id, std::string_view preset) const;

    // Takes off the rows of unequip (by default get_unequip's), then puts eq_id on the preset;
    // eq_id 0 only takes off. Off "preview", taken-off rows get status 1. A friend's record
    // borrows the user's row for an item the user owns.
    void equip_id(
        std::int64_t eq_id, std::string_view preset, std::optional<std::vector<Row>> const& unequip = std::nullopt);

    // "preview" becomes a copy of the named preset, dropping the try-on.
    void update_preview_preset(std::string_view preset);

private:
    Preset& preset_named(std::string_view preset);
    Preset const& preset_named(std::string_view preset) const;
};
