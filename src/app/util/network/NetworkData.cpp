/*
 * Turns a social sign-in into an open game server session. A kept session and a new one both end
 * in facebook_simulator_login_complete, which records the user, sends off the social data requests
 * and goes on to database_login without waiting for their replies. That takes the stored player
 * id, asks the server by social id or has a player created; each of these ways meets in
 * player_known, which keeps the id and opens the session before the caller's callback runs. When
 * this chain fails after sign-in, the callback stays uncalled and the status line asks for a
 * restart.
 */
#include "app/util/network/NetworkData.h"

#include "app/util/Assets.h"
#include "app/util/Debug.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "app/util/Notice.h"
#include "app/util/Services.h"
#include "app/util/network/Network.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/RatingService.h"
#include "platform/net/Reachability.h"
#include "platform/social/SocialService.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"

namespace {

std::string const PICTURE = "picture.type(large).width(150).height(150){url}";
std::string const ME_FIELDS = "email,name,gender," + PICTURE;
std::string const FRIEND_FIELDS = "name,gender,installed," + PICTURE;
std::string const INVITABLE_FIELDS = "name," + PICTURE;
// The social network's own words for a closed dialog are English; the user reads ours.
char const* const INVITE_CANCELLED = "You have cancelled the invite.";

std::string permissions_text()
{
    std::string text;
    // A comma goes only between entries. The list holds one entry that already has commas in it,
    // so the text comes out as that entry unchanged.
    for (auto const& permission : NetworkData::FB_PERMISSIONS)
        text += (text.empty() ? "" : ",") + permission;
    return text;
}

// A phone's SDK hands over the graph reply with the list under "data"; accept either form.
nlohmann::json const& list_of(nlohmann::json const& reply)
{
    // Static, so the returned reference stays valid after the call. The other results point into
    // `reply`, which must outlive their use.
    static nlohmann::json const empty = nlohmann::json::array();
    if (reply.is_array())
        return reply;
    // {"data": [a, b]} gives [a, b]; an object without "data", or with something other than a list
    // there, gives the empty list, so callers loop zero times.
    auto const* data = vx::Json::find(reply, "data");
    return data && data->is_array() ? *data : empty;
}

// A failed graph request leaves its target empty; nothing is retried. A reply for a user who has
// signed out since is dropped.
void graph(std::string const& path, std::string const& fields, std::function<void(nlohmann::json const&)> store)
{
    // `user` is copied when the request goes out and compared when the reply comes: asked as "42"
    // and answered after sign_out, "42" no longer equals "" and the reply is dropped.
    Services::social().graph(path, fields,
        [path, store, user = GameState::fb_id](std::optional<nlohmann::json> reply, std::string const& error) {
            if (!reply) {
                vx::Log::warning("social: " + path + " failed: " + error);
                return;
            }
            if (user == GameState::fb_id)
                store(*reply);
        });
}

}

NetworkData::State NetworkData::s_state;

void NetworkData::init_services(Callback callback)
{
    auto& reachability = Services::reachability();
    if (reachability.available())
        reachability.initialize();
    // A page no browser took waits for the user to open it by hand, where a screen offers it.
    Services::social().set_page_unopened([](std::string const& address) {
        if (!address.empty())
            vx::Log::warning("social: no browser could be opened; the page is offered to be opened by hand");
        // The offer comes first in the condition so that an empty address reaches the notice too.
        // Only a real page that no screen takes is abandoned.
        if (!Notice::offer_page(address) && !address.empty())
            Services::social().abandon_page();
    });
    callback();
}

void NetworkData::facebook_init(Gate callback)
{
    if (!Services::social().session())
        return callback(false);
    // The network may have revoked a kept token: a refused request forgets the session, and the
    // user signs in again without being told of a failure. Any other failure leaves the calls
    // that follow to tell.
    Services::social().graph("/me", "", [callback](std::optional<nlohmann::json>, std::string const&) {
        // The session is asked for again because the request itself may have ended it; the reply's
        // content is not used. With the network down the session is still there, and the login
        // goes on.
        auto session = Services::social().session();
        if (!session) {
            vx::Log::info("social: the kept sign-in is no longer valid");
            return callback(false);
        }
        facebook_simulator_login_complete(*session, callback);
    });
}

void NetworkData::facebook_login(Gate callback)
{
    bool native = Services::social().native();
    Services::social().sign_in(
        permissions_text(), [native, callback](std::optional<vx::SocialSession> session, std::string const& error) {
            if (session)
                return facebook_simulator_login_complete(*session, callback);
            vx::Log::info("social: sign-in not completed: " + error);
            // On a native sign-in the callback is not called at all after a failure, so the caller
            // must not wait for it.
            if (!native)
                callback(false);
        });
}

void NetworkData::facebook_simulator_login_complete(vx::SocialSession const& session, Gate callback)
{
    if (Assets::btn_login_facebook)
        Assets::btn_login_facebook->remove_from_parent();
    Assets::loading_text = Locale::t("Loading character data...");
    GameState::fb_accessToken = session.access_token;
    // Must be set before the two calls below: graph() compares replies against it and
    // database_login sends it as "portal_id".
    GameState::fb_id = session.user_id;
    auto& store = Services::store();
    // A player stored for another social user is not this user's.
    if (store.get("data", "fb_id") != session.user_id)
        store.remove("data", "player_id");
    // Written only after the comparison. With "7" stored and "9" signing in, player_id is removed
    // first, so database_login asks the server instead of opening the player of "7".
    store.set("data", "fb_id", session.user_id);
    request_social_data();
    database_login([callback] { callback(true); });
}

void NetworkData::request_social_data()
{
    // The replies add entry by entry, so without clearing, an earlier user's friends and
    // permissions would stay among the new ones.
    GameState::fb_friend_list.clear();
    GameState::fb_profile_image.clear();
    GameState::fb_permissions.clear();
    graph("/me", ME_FIELDS, [](nlohmann::json const& reply) { GameState::fb_me = reply; });
    graph("/me/friends", FRIEND_FIELDS, [](nlohmann::json const& reply) {
        for (auto const& entry : list_of(reply))
            GameState::fb_friend_list[vx::Json::text(entry, "id")] = entry;
    });
    graph("/me/invitable_friends", INVITABLE_FIELDS, [](nlohmann::json const& reply) {
        for (auto entry : list_of(reply)) {
            // Neither field is requested for invitable friends. They are filled in because these
            // entries share one map with the friends, whose request does ask for both.
            entry["gender"] = "";
            entry["installed"] = false;
            GameState::fb_friend_list[vx::Json::text(entry, "id")] = entry;
        }
    });
    graph("/me/permissions", "", [](nlohmann::json const& reply) {
        for (auto const& entry : list_of(reply)) {
            // Declined permissions are left out, so a key in the map means the permission was
            // granted.
            if (vx::Json::text(entry, "status") == "granted")
                GameState::fb_permissions[vx::Json::text(entry, "permission")] = "granted";
        }
    });
}

void NetworkData::database_login(Callback callback)
{
    Debug::load_start("Database");
    // A stored id skips the server's lookup; an empty one counts as none.
    if (auto stored = Services::store().get("data", "player_id"); stored && !stored->empty()) {
        GameState::player_id = *stored;
        return player_known(*stored, std::move(callback));
    }
    Network::call(
        Network::check_player_exists, { { "portal", "facebook" }, { "portal_id", GameState::fb_id } },
        [callback](nlohmann::json const& data) {
            auto id = vx::Json::text(data);
            // "-1" is the server's answer for a social id without a player. An empty id is not
            // caught here but in player_known.
            if (id == "-1")
                return create_player(callback);
            player_known(id, callback);
        },
        [](Network::Failure const&) { ask_for_restart(); });
}

void NetworkData::create_player(Callback callback)
{
    // The profile is requested anew, since the request that fills GameState::fb_me may still be
    // under way.
    Services::social().graph("/me", "", [callback](std::optional<nlohmann::json> profile, std::string const& error) {
        if (!profile) {
            vx::Log::error("social: the profile for a new player could not be read: " + error);
            return ask_for_restart();
        }
        Network::call(
            Network::create_player_data,
            { { "player_name", vx::Json::text(*profile, "name") }, { "device_id", device_id() },
                { "portal_id", vx::Json::text(*profile, "id") },
                { "portal_gender", vx::Json::text(*profile, "gender") },
                { "portal_email", vx::Json::text(*profile, "email") } },
            [callback](nlohmann::json const& data) { player_known(vx::Json::text(data), callback); },
            [](Network::Failure const&) { ask_for_restart(); });
    });
}

void NetworkData::player_known(std::string const& id, Callback callback)
{
    // Checked before storing: a kept "-1" would pass as a known player at the next database_login.
    if (id.empty() || id == "-1") {
        vx::Log::error("NetworkData::database_login: the server gave no player id");
        return ask_for_restart();
    }
    Services::store().set("data", "player_id", id);
    GameState::player_id = id;
    // The "Database" load begun in database_login ends here, once the session is open.
    Network::init([callback] {
        Debug::load_stop("Database");
        callback();
    });
}

void NetworkData::ask_for_restart()
{
    Assets::loading_text = Locale::t("Please restart Vexamo");
}

void NetworkData::facebook_request(
    std::string const& target_id, Callback success, std::function<void(std::string const&)> failed)
{
    Services::social().app_request(target_id, "Come play Vexamo with me!", "Invite a friend!",
        [success, failed](vx::SocialService::RequestEnd end, std::string const& error) {
            using End = vx::SocialService::RequestEnd;
            // A cancelled dialog gets the translated line; any end other than Sent or Cancelled
            // passes on the network's own error text.
            if (end == End::Sent)
                success();
            else
                failed(end == End::Cancelled ? Locale::t(INVITE_CANCELLED) : error);
        });
}

std::string NetworkData::device_id()
{
    return Common::os == Common::WINDOWS ? std::string("SIMULATOR") : Services::device().unique_id();
}

void NetworkData::appRater()
{
    auto& rating = Services::rating();
    // Without a loaded player there is no telling whether the app was rated already, so the prompt
    // is not armed then either.
    if (!rating.available() || !GameState::me || GameState::me->rated == 1)
        return;
    vx::RatingService::Prompt prompt;
    if (Common::os == Common::ANDROID)
        prompt.android_package_id = Services::settings().play_store_id();
    if (Common::os == Common::IOS)
        prompt.ios_app_id = Services::settings().app_store_id();
    prompt.days_until_prompt = 1;
    prompt.days_before_reminding = 1;
    prompt.title = Locale::t("Enjoying Vexamo?");
    prompt.message = Locale::t("If you enjoy Vexamo, please take a moment to give us a 5-star rating and you will "
                               "receive 2000 coins! Thanks for your support!");
    prompt.rate_label = Locale::t("Rate");
    prompt.decline_label = Locale::t("No, thanks");
    prompt.later_label = Locale::t("Remind me later");
    rating.initialize(std::move(prompt));
    rating.on_rate([] {
        Network::call(Network::rating_zeny, nlohmann::json::object(), [](nlohmann::json const&) {
            // The amount is written out here and in the prompt's message, so a change of
            // RATING_ZENY has to be made in both texts as well.
            Notice::show(Locale::t("You have received 2000 coins for rating Vexamo!"));
            if (coins_granted)
                coins_granted(RATING_ZENY);
        });
    });
    // Comes last, when the prompt and the "Rate" handler are in place.
    rating.app_launched();
}

void NetworkData::sign_out()
{
    Services::social().sign_out();
    auto& store = Services::store();
    store.remove("data", "player_id");
    store.remove("data", "fb_id");
    Network::reset();
    GameState::fb_accessToken.clear();
    // Emptying the id also makes graph() drop replies still on their way for this user.
    GameState::fb_id.clear();
    GameState::player_id.clear();
}

void NetworkData::delete_player(Callback deleted, std::function<void(bool refused)> failed)
{
    // `failed` gets true only when the server refused the deletion, false for any other kind of
    // failure.
    Network::call(
        Network::delete_player_data, nlohmann::json::object(),
        [deleted](nlohmann::json const&) {
            // Signs out only after the server has confirmed, and before `deleted` runs, which
            // therefore finds the ids already cleared.
            sign_out();
            deleted();
        },
        [failed](Network::Failure const& failure) { failed(failure.kind == Network::Failure::Kind::Refused); });
}

void NetworkData::reset()
{
    // Assigns into the same object, so the public `coins_granted` reference stays valid and now
    // refers to an empty function.
    s_state = {};
}
