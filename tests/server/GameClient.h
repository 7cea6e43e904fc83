#pragma once

#include "platform/codec/Amf3Value.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

// Speaks to the game server the way the app does: form variables, and for signed calls the
// caller's parameters plus player_id and session_id, encoded as AMF3, Base64 and HMAC-SHA1.
class GameClient {
public:
    using Params = std::vector<std::pair<std::string, vx::Amf3Value>>;
    struct Session {
        std::string player_id;
        std::string session_id;
        std::string secret;
        long long login_reward { 0 };
        // The social sign-in the session was opened with.
        std::string access_token {};
    };

    explicit GameClient(std::string const& base_url);

    // The reply envelope; an empty object when no reply came.
    nlohmann::json post(std::string const& endpoint, std::string const& body);
    nlohmann::json call(std::string const& endpoint, Params const& params);
    nlohmann::json signed_call(Session const& session, std::string const& endpoint, Params const& params);

    // Form body and the signing fields of a signed call, for tests that tamper with them.
    static std::string form(Params const& params);
    static std::pair<std::string, std::string> signature(Session const& session, Params const& params);

    // Signs the social user in with the social stand-in, as the app's browser does; the access
    // token, or empty when the sign-in failed.
    std::string sign_in(std::string const& user_id);
    // Signs the social user in, creates a player for them (or finds it) and opens a session.
    Session login(std::string const& portal_id, std::string const& gender = "female");
    Session start_session(std::string const& player_id, std::string const& access_token);
    // Makes the player's first avatar, as the app does when its creation is done; the envelope.
    nlohmann::json make_avatar(Session const& session, std::vector<std::int64_t> const& outfit, std::int64_t skin = 1);

    // Buys a product of the store stand-in for the account, as the app's store service does; the
    // reply, with the receipt when the store sold it; an empty object when no reply came.
    nlohmann::json store_purchase(std::string const& product_id, std::string const& account);
    // Redeems a store receipt with the game server; the envelope.
    nlohmann::json redeem(Session const& session, std::string const& receipt);

    httplib::Client& http() { return m_http; }
    // The text after marker up to the first of the end characters; empty when marker is absent.
    static std::string between(std::string const& text, std::string const& marker, char const* end);

private:
    httplib::Client m_http;
};
