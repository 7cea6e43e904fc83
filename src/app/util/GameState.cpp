#include "app/util/GameState.h"

#include "app/util/GameConfig/PlayerConfig.h"

std::string GameState::player_id;
std::map<std::string, std::shared_ptr<PlayerConfig>, std::less<>> GameState::config_list;
std::map<std::string, std::string, std::less<>> GameState::config_players;
std::shared_ptr<PlayerConfig> GameState::me;

PlayerConfig* GameState::player_at(std::string_view place)
{
    auto standing = config_players.find(place);
    if (standing == config_players.end() || standing->second.empty())
        return nullptr;
    auto record = config_list.find(standing->second);
    return record == config_list.end() ? nullptr : record->second.get();
}

void GameState::reset()
{
    player_id.clear();
    config_list.clear();
    config_players.clear();
    me.reset();
}
