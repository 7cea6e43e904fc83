#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx {
struct SocialSession;
}

// Connects the user's social account to a player on the game server: the device services, the
// social sign-in (native on a phone, the web sign-in on the desktop), the social data, finding
// or creating the player and opening the game server session; also friend invitations and the
// rating prompt.
class NetworkData {
public:
    using Callback = std::function<void()>;
    // Told whether the user is signed in (and the game server session open).
    using Gate = std::function<void(bool signed_in)>;

    static inline std::vector<std::string> const FB_PERMISSIONS { "email,publish_actions,user_friends" };
    static constexpr std::int64_t RATING_ZENY = 2000;

private:
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // Told of coins the server granted outside the screens (for rating the app), so that the
        // balance on screen follows; the menu sets it when it is made.
        std::function<void(std::int64_t coins)> coins_granted;
    };
    static State s_state;

public:
    static inline std::function<void(std::int64_t coins)>& coins_granted = s_state.coins_granted;

    // Starts the reachability service where the device has one, then calls `callback` at once.
    static void init_services(Callback callback);
    // `callback(false)` when the user still has to sign in; `callback(true)` once signed in and
    // the game server session is open. A session kept from before signs in without asking once
    // the network has answered a profile request with it; one it refuses means signing in again.
    static void facebook_init(Gate callback);
    // The sign-in button: asks the social service for a session with FB_PERMISSIONS. On the
    // phone a refused sign-in changes nothing (the button stays); on the desktop it is
    // `callback(false)`.
    static void facebook_login(Gate callback);
    // Completes a sign-in: keeps the token (memory only) and the user id, requests the social
    // data, then logs the player in and calls `callback(true)`.
    static void facebook_simulator_login_complete(vx::SocialSession const& session, Gate callback);
    // Finds (by stored id or social id) or creates the player and opens the game server
    // session; `callback` once it is open. On failure the boot's status line asks for a restart.
    static void database_login(Callback callback);
    // Sends the app's invitation to one person; `failed` gets the social network's error text,
    // or the app's own translated one when the user cancelled the dialog.
    static void facebook_request(
        std::string const& target_id, Callback success, std::function<void(std::string const&)> failed);
    // The device id the game server keeps with a player: "SIMULATOR" on the desktop build.
    static std::string device_id();
    // Arms the rating prompt for this run; choosing "Rate" grants the rating coins.
    static void appRater();
    // Forgets the user on this device: the social session (the kept token too), the stored
    // player and social ids and the game server session. The player stays on the server.
    static void sign_out();
    // Deletes the user's player and everything of it on the game server; on success signs out,
    // then `deleted()`. On failure nothing changes here and `failed` gets the call's failure.
    static void delete_player(Callback deleted, std::function<void(bool refused)> failed);

    static void reset();

private:
    static void request_social_data();
    static void create_player(Callback callback);
    static void player_known(std::string const& id, Callback callback);
    static void ask_for_restart();
};
