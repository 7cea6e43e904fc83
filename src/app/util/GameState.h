#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class EmojiFrame;
class PlayerConfig;

namespace vx {
class Texture;
}

// What the whole app shares for the length of a run about the players: who the user is on the
// social network and on the game server, the social data, every player record fetched, and who
// stands in which place of the emoji.
// Place keys: "p1" the user's place, "p2" and "p3" the friends', "pe" the character editor.
class GameState {
public:
    using Callback = std::function<void()>;
    template<typename Value> using Map = std::map<std::string, Value, std::less<>>;

    // The social session's access token. Memory only: never log, show or store it.
    static std::string fb_accessToken;
    // The user's social-network id.
    static std::string fb_id;
    // The user's player id on the game server; empty until signed in.
    static std::string player_id;
    // The emoji the frame shows now (also while one is only tried on); empty until one is picked.
    static std::string curr_emoji;
    // The emoji applied last, the one a trial returns to.
    static std::string prev_emoji;
    // Every player record fetched in this run, by player id; "new" holds a friend's avatar
    // being created.
    static Map<std::shared_ptr<PlayerConfig>> config_list;
    // Place key to the id of the player standing there. A place is empty when it has no
    // entry or an empty id.
    static Map<std::string> config_players;
    // Place key to the social id of the player standing there.
    static Map<std::string> config_fb_players;
    // The user's social profile as "/me" answered it; null until it arrives.
    static nlohmann::json fb_me;
    // Social id to friend record: "id", "name", "gender", "installed", "picture"."data"."url".
    // Friends who can only be invited have "installed" false and an empty "gender".
    static Map<nlohmann::json> fb_friend_list;
    // Permission name to "granted", for the permissions the user granted.
    static Map<std::string> fb_permissions;
    // Profile pictures already downloaded, by address.
    static Map<std::shared_ptr<vx::Texture>> fb_profile_image;
    // The user's own record, the same object as config_list under player_id.
    static std::shared_ptr<PlayerConfig> me;
    // The one emoji frame, owned by the display tree; null until the root made it.
    static EmojiFrame* emoji_frame;

    // Failed fetches of the user's player that initialize recovers from by logging in again
    // before it gives up and asks for a restart.
    static constexpr int MAX_RECOVERIES = 3;

    // The record of the player in a place, or nullptr for an empty place or an id with no record.
    static PlayerConfig* player_at(std::string_view place);

    // Loads the user's player at the end of the boot and calls `callback` once `me` is ready.
    // A failed fetch drops the stored player id and logs in again, up to MAX_RECOVERIES times.
    static void initialize(Callback callback);
    // Fetches the player whose social id is `portal_id` into place `player`, then calls exactly
    // one of the callbacks: found; not found (the player has no avatar), else found; failed,
    // else not found, else none.
    static void get_player_config(std::string const& portal_id, std::string const& player, Callback player_found,
        Callback player_not_found = {}, Callback failed = {});

    static void reset();

private:
    static void load_player(Callback callback, int recoveries);
};
