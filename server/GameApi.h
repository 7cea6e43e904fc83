#pragma once

#include "server/Calendar.h"
#include "server/Catalogue.h"
#include "server/FormBody.h"
#include "server/SessionTable.h"
#include "server/SignatureCheck.h"
#include "server/SocialGraph.h"
#include "server/Storage.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string_view>

namespace vx {

// The game server's calls: a form body in, a JSON envelope out ({"status": true, "data": ...}
// or {"status": false, "error": reason}). A refused call changes nothing.
class GameApi {
public:
    static constexpr std::int64_t STARTING_ZENY = 1000;
    static constexpr std::int64_t LOGIN_REWARD_STEP = 50;
    static constexpr std::int64_t LOGIN_STREAK_CAP = 10;
    static constexpr std::int64_t RATING_REWARD = 2000;
    static constexpr std::int64_t FRIEND_AVATAR_REWARD = 1000;
    static constexpr std::int64_t FRIEND_AVATARS_REWARDED_PER_DAY = 3;
    static constexpr std::size_t MAX_LIST = 64;
    // How long the first answer to a paying call is kept for its repeats.
    static constexpr std::int64_t REPLY_LIFETIME_MS = 24 * 60 * 60 * 1000;
    static constexpr std::size_t MAX_REQUEST_ID = 64;
    // The app's own default outfits; a new avatar starts in the one of its gender.
    static constexpr std::array<std::int64_t, 6> DEFAULT_MALE_EQUIP { 10057, 10080, 10084, 10163, 10180, 10181 };
    static constexpr std::array<std::int64_t, 6> DEFAULT_FEMALE_EQUIP { 10057, 10080, 10084, 10090, 10182, 10183 };

    // The calls before a session carry the user's social access_token, checked with the social
    // network, which also tells who may be given a friend's avatar. Store receipts are checked
    // with the store's key.
    GameApi(Storage& storage, Catalogue const& catalogue, SessionTable& sessions, Calendar const& calendar,
        SocialGraph& social, std::string store_key);

    static bool is_endpoint(std::string_view endpoint);
    nlohmann::json call(std::string_view endpoint, std::string_view body);

private:
    using Handler = nlohmann::json (GameApi::*)(FormBody const&, std::int64_t player_id);
    // A call that pays or is paid: its effect is written through the transaction it is given, so
    // that the answer kept for a repeated request id is committed with it.
    using PaidHandler = nlohmann::json (GameApi::*)(FormBody const&, std::int64_t player_id, StorageTransaction&);
    struct Endpoint {
        std::string_view path;
        bool is_signed;
        Handler handler;
        PaidHandler paid { nullptr };
    };
    static std::array<Endpoint, 15> const ENDPOINTS;

    nlohmann::json start_session(FormBody const& form, std::int64_t);
    nlohmann::json check_player_exists(FormBody const& form, std::int64_t);
    nlohmann::json create_player_data(FormBody const& form, std::int64_t);
    nlohmann::json get_player_data(FormBody const& form, std::int64_t player_id);
    nlohmann::json get_friend_data(FormBody const& form, std::int64_t player_id);
    nlohmann::json update_player_data(FormBody const& form, std::int64_t player_id);
    nlohmann::json create_friend_data(FormBody const& form, std::int64_t player_id, StorageTransaction& tx);
    nlohmann::json change_gender(FormBody const& form, std::int64_t player_id);
    nlohmann::json buy_wardrobe(FormBody const& form, std::int64_t player_id, StorageTransaction& tx);
    nlohmann::json equip_wardrobe(FormBody const& form, std::int64_t player_id);
    nlohmann::json change_skin(FormBody const& form, std::int64_t player_id);
    nlohmann::json buy_emoji(FormBody const& form, std::int64_t player_id, StorageTransaction& tx);
    nlohmann::json rating_zeny(FormBody const& form, std::int64_t player_id, StorageTransaction& tx);
    nlohmann::json redeem_receipt(FormBody const& form, std::int64_t player_id);
    nlohmann::json delete_player_data(FormBody const& form, std::int64_t player_id);
    // Runs a paid call once per request id: a repeat gets the first answer and changes nothing.
    nlohmann::json paid_call(Endpoint const& endpoint, FormBody const& form, std::int64_t player_id);
    // The social user whose live access token the call carries.
    std::string signed_in_user(FormBody const& form);

    Storage& m_storage;
    Catalogue const& m_catalogue;
    SessionTable& m_sessions;
    Calendar const& m_calendar;
    SocialGraph& m_social;
    SignatureCheck m_signatures;
    std::string m_store_key;
};

}
