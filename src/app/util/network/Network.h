#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace vx {
struct HttpResult;
}

// The app's only road to the game server: a form POST to SERVER_URL + endpoint path, answered
// with a JSON envelope {"status", "data"}. Once a session is open, calls are signed with its
// secret. Every call checks reachability first and is attempted up to MAX_TRIES times; the user
// sees one connection message for a call that fails for good. docs/app-network.md has the details.
class Network {
public:
    // Parameters: a JSON object whose members are texts, whole numbers or lists of them.
    // A list goes out as one form pair per element; an empty list sends none.
    using Params = nlohmann::json;

    // What went wrong, for the error callback; most callers ignore it.
    struct Failure {
        enum class Kind { Unreachable, Refused, Transport };
        Kind kind { Kind::Transport };
        // The whole reply of a refused call.
        nlohmann::json envelope;
        // What the transport said, for a call that failed for good.
        std::string error;
    };
    using Success = std::function<void(nlohmann::json const& data)>;
    using Error = std::function<void(Failure const& failure)>;

    static inline std::string const start_session = "game/start_session";
    static inline std::string const check_player_exists = "player/check_player_exists";
    static inline std::string const create_player_data = "player/create_new_data";
    static inline std::string const get_player_data = "player/get_player_data";
    static inline std::string const get_friend_data = "player_friend/get_friend_data";
    static inline std::string const update_player_data = "player/update_player_data";
    static inline std::string const create_friend_data = "player_friend/create_new_data";
    static inline std::string const change_gender = "player/change_gender";
    static inline std::string const buy_wardrobe = "player_wardrobe/buy_wardrobe";
    static inline std::string const equip_wardrobe = "player_wardrobe/equip_wardrobe";
    static inline std::string const change_skin = "player_wardrobe/change_skin";
    static inline std::string const buy_emoji = "player_emoji/buy_emoji";
    static inline std::string const rating_zeny = "player/rating_zeny";
    static inline std::string const redeem_receipt = "player_zeny/redeem_receipt";
    static inline std::string const delete_player_data = "player/delete_player_data";

    static constexpr int MAX_TRIES = 3;

private:
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // Coins granted for today's login by the last session opened; 0 when none.
        std::int64_t login_reward { 0 };
        // Memory only: never logged, shown or stored.
        std::string session_id;
        std::string hash_secret;
    };
    static State s_state;

public:
    static inline std::int64_t& login_reward = s_state.login_reward;

    // Sends one call; the callbacks run later on the main loop. Null `params` counts as an
    // empty object, so `{}` from C++ is the empty object it reads as. `tries` is the count of transport failures so
    // far: callers leave it at 0. Throws std::invalid_argument for a parameter of another kind.
    static void call(
        std::string const& url, Params params = nullptr, Success success = {}, Error error = {}, int tries = 0);
    // Opens the game server session for GameState::player_id and calls `callback` once it is
    // open. On failure the boot's status line asks for a restart and `callback` never runs.
    static void init(std::function<void()> callback);
    // Every endpoint but the three that come before a session is signed.
    static bool is_signed(std::string const& url);
    // The calls that spend or grant coins; each carries a request id (PayingCall).
    static bool is_paying(std::string const& url);

    static void reset();

private:
    static void received(
        std::string const& url, Params params, Success success, Error error, int tries, vx::HttpResult result);
    static void reload_after_refused_retry(std::string const& url);
    static void failed(
        std::string const& url, Params params, Success success, Error error, int tries, std::string const& why);
};
