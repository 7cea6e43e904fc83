#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

class PlayerConfig;

// What the whole app shares for the length of a run about the players: who the user is on the
// game server, every player record fetched, and who stands in which place of the emoji.
// Place keys: "p1" the user's place, "p2" and "p3" the friends', "pe" the character editor.
class GameState {
public:
    // The user's player id on the game server; empty until signed in.
    static std::string player_id;
    // Every player record fetched in this run, by player id; "new" holds a friend's avatar
    // being created.
    static std::map<std::string, std::shared_ptr<PlayerConfig>, std::less<>> config_list;
    // Place key to the id of the player standing there. A place is empty when it has no
    // entry or an empty id.
    static std::map<std::string, std::string, std::less<>> config_players;
    // The user's own record, the same object as config_list under player_id.
    static std::shared_ptr<PlayerConfig> me;

    // The record of the player in a place, or nullptr for an empty place or an id with no record.
    static PlayerConfig* player_at(std::string_view place);

    static void reset();
};
