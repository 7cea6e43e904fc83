/*
 * Keeps the shared player tables filled from server replies and answers who stands in a place. A
 * place leads to a player id and the id to a record, so each fetch stores the record first and
 * then points the place at it. The boot enters through initialize, and load_player calls itself
 * through a new login when a fetch fails. Later fetches go through get_player_config, which
 * refreshes the user's own record in place but gives a friend a new one.
 */
#include "app/util/GameState.h"

#include "app/util/Assets.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/Locale.h"
#include "app/util/Services.h"
#include "app/util/network/Network.h"
#include "app/util/network/NetworkData.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/gfx/Texture.h"
#include "platform/store/KeyValueStore.h"

GameState::State GameState::s_state;

namespace {

// Empty, null, false or 0: the server has no such player.
bool has_data(nlohmann::json const& data)
{
    if (data.is_string())
        return !data.get_ref<std::string const&>().empty();
    // An empty {} or [] counts as no player, while one with any content passes, even if it holds
    // no player id.
    if (data.is_object() || data.is_array())
        return !data.empty();
    return vx::Json::truth(data);
}

// Gives an empty string when "player_data" is absent; get_player_config reads that as a friend
// without an avatar.
std::string record_id(nlohmann::json const& data)
{
    auto const* player_data = vx::Json::find(data, "player_data");
    return player_data ? vx::Json::text(*player_data, "player_id") : std::string();
}

}

// The pointer is borrowed from config_list. Fetching a friend again replaces the entry and may
// destroy the old record, so look the place up anew after a fetch instead of keeping the pointer.
PlayerConfig* GameState::player_at(std::string_view place)
{
    auto standing = config_players.find(place);
    if (standing == config_players.end() || standing->second.empty())
        return nullptr;
    auto record = config_list.find(standing->second);
    return record == config_list.end() ? nullptr : record->second.get();
}

void GameState::initialize(Callback callback)
{
    load_player(std::move(callback), 0);
}

void GameState::load_player(Callback callback, int recoveries)
{
    prev_emoji = "11";
    config_list.clear();
    config_players.clear();
    config_fb_players.clear();
    auto recover = [callback, recoveries] {
        // The count travels through the captures. With a limit of 3, failures at counts 0, 1 and 2
        // log in again; the fourth, at count 3, shows the restart text and never runs the
        // callback.
        if (recoveries >= MAX_RECOVERIES) {
            vx::Log::error("GameState::initialize: the player could not be loaded after " + std::to_string(recoveries)
                + " fresh logins");
            Assets::loading_text = Locale::t("Please restart Vexamo");
            return;
        }
        Services::store().remove("data", "player_id");
        NetworkData::database_login([callback, recoveries] { load_player(callback, recoveries + 1); });
    };
    Network::call(
        Network::get_player_data, nlohmann::json::object(),
        [callback, recover](nlohmann::json const& data) {
            // A reply without the player is as good as a refusal here: the boot cannot go on.
            if (!has_data(data))
                return recover();
            // One object under two names: a change made through me also shows through player_at.
            me = std::make_shared<PlayerConfig>(data);
            // Stored under the id in the reply, while the places below get player_id;
            // player_at("p1") needs the two to be equal.
            config_list[record_id(data)] = me;
            config_players["p1"] = player_id;
            config_players["pe"] = player_id;
            config_fb_players["p1"] = fb_id;
            callback();
        },
        [recover](Network::Failure const&) { recover(); });
}

void GameState::get_player_config(std::string const& portal_id, std::string const& player, Callback player_found,
    Callback player_not_found, Callback failed)
{
    auto not_found = [player_found, player_not_found] {
        if (player_not_found)
            player_not_found();
        else if (player_found)
            player_found();
    };
    auto on_failure = [failed, player_not_found](Network::Failure const&) {
        if (failed)
            failed();
        else if (player_not_found)
            player_not_found();
    };

    if (portal_id == fb_id && me && config_list.contains(player_id)) {
        Network::call(
            Network::get_player_data, nlohmann::json::object(),
            [player, player_found, not_found](nlohmann::json const& data) {
                if (!has_data(data))
                    return not_found();
                config_players[player] = player_id;
                config_fb_players[player] = fb_id;
                // Updating in place keeps pointers to the user's record valid. Both presets are
                // rebuilt, so a running try-on is lost.
                me->update_inventory(data);
                if (player_found)
                    player_found();
            },
            on_failure);
        return;
    }
    Network::call(
        Network::get_friend_data, { { "friend_id", portal_id } },
        [portal_id, player, player_found, not_found](nlohmann::json const& data) {
            // A record without a player id cannot be placed: the friend has no avatar yet.
            auto id = has_data(data) ? record_id(data) : std::string();
            // Leaving before the tables are touched lets the place keep whoever stood there.
            if (id.empty())
                return not_found();
            config_list[id] = std::make_shared<PlayerConfig>(data);
            config_players[player] = id;
            config_fb_players[player] = portal_id;
            if (player_found)
                player_found();
        },
        on_failure);
}

void GameState::reset()
{
    // Assigning into the same object matters: the public names are references to its members and
    // stay bound.
    s_state = {};
}
