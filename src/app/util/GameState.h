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

private:
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // The social session's access token. Memory only: never log, show or store it.
        std::string fb_accessToken;
        // The user's social-network id.
        std::string fb_id;
        // The user's player id on the game server; empty until signed in.
        std::string player_id;
        // The emoji the frame shows now (also while one is only tried on); empty until one is picked.
        std::string curr_emoji;
        // The emoji applied last, the one a trial returns to.
        std::string prev_emoji;
        // Every player record fetched in this run, by player id; "new" holds a friend's avatar
        // being created.
        Map<std::shared_ptr<PlayerConfig>> config_list;
        // Place key to the id of the player standing there. A place is empty when it has no
        // entry or an empty id.
        Map<std::string> config_players;
        // Place key to the social id of the player standing there.
        Map<std::string> config_fb_players;
        // The user's social profile as "/me" answered it; null until it arrives.
        nlohmann::json fb_me;
        // Social id to friend record: "id", "name", "gender", "installed", "picture"."data"."url".
        // Friends who can only be invited have "installed" false and an empty "gender".
        Map<nlohmann::json> fb_friend_list;
        // Permission name to "granted", for the permissions the user granted.
        Map<std::string> fb_permissions;
        // Profile pictures already downloaded, by address.
        Map<std::shared_ptr<vx::Texture>> fb_profile_image;
        // The user's own record, the same object as config_list under player_id.
        std::shared_ptr<PlayerConfig> me;
        // The one emoji frame, owned by the display tree; null until the root made it.
        EmojiFrame* emoji_frame { nullptr };
    };
    static State s_state;

public:
    static inline std::string& fb_accessToken = s_state.fb_accessToken;
    static inline std::string& fb_id = s_state.fb_id;
    static inline std::string& player_id = s_state.player_id;
    static inline std::string& curr_emoji = s_state.curr_emoji;
    static inline std::string& prev_emoji = s_state.prev_emoji;
    static inline Map<std::shared_ptr<PlayerConfig>>& config_list = s_state.config_list;
    static inline Map<std::string>& config_players = s_state.config_players;
    static inline Map<std::string>& config_fb_players = s_state.config_fb_players;
    static inline nlohmann::json& fb_me = s_state.fb_me;
    static inline Map<nlohmann::json>& fb_friend_list = s_state.fb_friend_list;
    static inline Map<std::string>& fb_permissions = s_state.fb_permissions;
    static inline Map<std::shared_ptr<vx::Texture>>& fb_profile_image = s_state.fb_profile_image;
    static inline std::shared_ptr<PlayerConfig>& me = s_state.me;
    static inline EmojiFrame*& emoji_frame = s_state.emoji_frame;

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
