#include "app/util/network/PayingCall.h"

#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/network/Network.h"
#include "platform/codec/Tokens.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <array>

std::function<void()> PayingCall::reloaded;

bool PayingCall::is_paying(std::string const& url)
{
    static std::array<std::string const*, 4> const paying { &Network::buy_wardrobe, &Network::buy_emoji,
        &Network::create_friend_data, &Network::rating_zeny };
    return std::any_of(paying.begin(), paying.end(), [&](std::string const* path) { return *path == url; });
}

void PayingCall::add_request_id(nlohmann::json& params)
{
    if (!params.contains("request_id"))
        params["request_id"] = vx::Tokens::random_hex(16);
}

void PayingCall::refused_on_retry(std::string const& url)
{
    vx::Log::warning("PayingCall: " + url + " was refused on a retry; fetching the player again");
    Network::call(Network::get_player_data, nlohmann::json::object(), [](nlohmann::json const& data) {
        auto const* player = data.is_object() ? &data : nullptr;
        if (!GameState::me || !player || !player->contains("player_data")) {
            vx::Log::warning("PayingCall: the player's data came back empty; the screen keeps what it had");
            return;
        }
        // Balance and ownership only: the outfit on screen may hold edits not yet sent.
        PlayerConfig fresh(*player);
        GameState::me->zeny = fresh.zeny;
        GameState::me->emoji = std::move(fresh.emoji);
        GameState::me->inventory = std::move(fresh.inventory);
        if (reloaded)
            reloaded();
    });
}

void PayingCall::reset()
{
    reloaded = nullptr;
}
