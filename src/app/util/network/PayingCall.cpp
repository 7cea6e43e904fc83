/*
 * Marks paying requests with an id and copies coins and ownership from a newly fetched record into
 * GameState::me.
 */
#include "app/util/network/PayingCall.h"

#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "platform/codec/Tokens.h"
#include "platform/core/Log.h"

std::function<void()> PayingCall::reloaded;

void PayingCall::add_request_id(nlohmann::json& params)
{
    // A retry must pass the params that already hold the id; fresh ones would count as a new
    // action.
    if (!params.contains("request_id"))
        params["request_id"] = vx::Tokens::random_hex(16);
}

void PayingCall::take_record(nlohmann::json const& data)
{
    if (!GameState::me || !data.is_object() || !data.contains("player_data")) {
        vx::Log::warning("PayingCall: the player's data came back empty; the screen keeps what it had");
        return;
    }
    // Balance and ownership only: the outfit on screen may hold edits not yet sent.
    PlayerConfig fresh(data);
    GameState::me->zeny = fresh.zeny;
    GameState::me->emoji = std::move(fresh.emoji);
    GameState::me->inventory = std::move(fresh.inventory);
    // Told last, so that a redraw reads the new balance and inventory.
    if (reloaded)
        reloaded();
}

void PayingCall::reset()
{
    reloaded = nullptr;
}
