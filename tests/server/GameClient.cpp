/*
 * Drives the back end over HTTP from the player's side, from the social sign-in to signed game
 * calls. Typed parameters become form fields, go out in one POST, and the body comes back as
 * parsed JSON. login chains the steps in the order they depend on each other: sign_in yields the
 * access token, creating the player yields the id, and start_session turns both into the Session
 * whose id and secret signed_call needs. A request that gets no reply shows up as an empty string
 * or object, not as an exception.
 */
#include "GameClient.h"

#include "platform/codec/Amf3.h"
#include "platform/codec/Base64.h"
#include "platform/codec/FormEncoding.h"
#include "platform/codec/Hmac.h"
#include "platform/codec/Tokens.h"

GameClient::GameClient(std::string const& base_url)
    : m_http(base_url.substr(0, base_url.size() - 1))
{
    m_http.set_read_timeout(30);
    // Paths go out exactly as the tests write them, escapes included.
    m_http.set_url_encode(false);
}

// An array becomes one field per element under the same name, so unequip with 3 and 4 goes out as
// unequip=3&unequip=4, and an empty array sends no field at all. What is neither array nor number
// is read as a string, so parameters must be of these kinds.
static void append_fields(std::vector<vx::FormField>& fields, std::string const& name, vx::Amf3Value const& value)
{
    if (value.is<vx::Amf3Value::Array>()) {
        for (auto const& element : value.as<vx::Amf3Value::Array>().dense)
            append_fields(fields, name, element);
    } else if (value.is<std::int32_t>()) {
        fields.push_back({ name, std::to_string(value.as<std::int32_t>()) });
    } else if (value.is<double>()) {
        // The cast keeps the number whole: std::to_string on the double 20001 would write
        // 20001.000000.
        fields.push_back({ name, std::to_string(static_cast<long long>(value.as<double>())) });
    } else {
        fields.push_back({ name, value.as<std::string>() });
    }
}

std::string GameClient::form(Params const& params)
{
    std::vector<vx::FormField> fields;
    for (auto const& [name, value] : params)
        append_fields(fields, name, value);
    return vx::FormEncoding::encode(fields);
}

nlohmann::json GameClient::post(std::string const& endpoint, std::string const& body)
{
    auto reply = m_http.Post(("/game/" + endpoint).c_str(), body, "application/x-www-form-urlencoded");
    if (!reply)
        return nlohmann::json::object();
    // A body that is not JSON gives a discarded value here; the exception comes later, when a test
    // calls value() on it.
    return nlohmann::json::parse(reply->body, nullptr, false);
}

nlohmann::json GameClient::call(std::string const& endpoint, Params const& params)
{
    return post(endpoint, form(params));
}

// The signed object keeps the caller's order and ends with the session's two ids. A player_id
// among the parameters is left out, so the session's own stands there once. The HMAC covers the
// Base64 text, not the bytes beneath it, and the pair is that text first, then the hex digest.
std::pair<std::string, std::string> GameClient::signature(Session const& session, Params const& params)
{
    vx::Amf3Value::Object object;
    for (auto const& [name, value] : params) {
        if (name != "player_id")
            object.members.emplace_back(name, value);
    }
    object.members.emplace_back("player_id", session.player_id);
    object.members.emplace_back("session_id", session.session_id);
    auto hashstr = vx::Base64::encode(vx::Amf3::encode(object));
    return { hashstr, vx::Hmac::sha1_hex(session.secret, hashstr) };
}

nlohmann::json GameClient::signed_call(Session const& session, std::string const& endpoint, Params const& params)
{
    auto all = params;
    all.emplace_back("player_id", session.player_id);
    all.emplace_back("session_id", session.session_id);
    // Signs params and not all: signature adds the ids itself, and session_id would otherwise be
    // in the object twice.
    auto [hashstr, hash] = signature(session, params);
    all.emplace_back("hashstr", hashstr);
    all.emplace_back("hash", hash);
    return call(endpoint, all);
}

// end is a set of characters, any of which stops the text. From "/callback?code=abc&state=x" the
// marker "?code=" and end "&" give abc. Without an end character the rest of the text is returned,
// since substr clamps the huge length.
std::string GameClient::between(std::string const& text, std::string const& marker, char const* end)
{
    auto at = text.find(marker);
    if (at == std::string::npos)
        return {};
    at += marker.size();
    return text.substr(at, text.find_first_of(end, at) - at);
}

std::string GameClient::sign_in(std::string const& user_id)
{
    // At 51 characters it is within the 43 to 128 that PKCE allows. The first request sends only
    // its challenge; the token request sends the verifier itself.
    std::string const verifier = "a-verifier-for-the-game-client-long-enough-for-pkce";
    std::string const redirect = "http://127.0.0.1:9/callback";
    auto page = m_http.Get("/social/oauth/authorize?response_type=code&client_id=vexamo-desktop&redirect_uri="
        + vx::FormEncoding::escape(redirect)
        + "&state=game-client&code_challenge=" + vx::Tokens::pkce_challenge(verifier) + "&code_challenge_method=S256");
    if (!page)
        return {};
    auto decision = m_http.Post("/social/oauth/authorize",
        vx::FormEncoding::encode({ { "request", between(page->body, "name=\"request\" value=\"", "\"") },
            { "user", user_id }, { "decision", "allow" } }),
        "application/x-www-form-urlencoded");
    if (!decision)
        return {};
    // The HTTP client does not follow redirects by default, so the code can be read from the
    // header and nothing needs to listen at the redirect address.
    auto code = between(decision->get_header_value("Location"), "?code=", "&");
    auto token = m_http.Post("/social/oauth/token",
        vx::FormEncoding::encode({ { "grant_type", "authorization_code" }, { "code", code },
            { "redirect_uri", redirect }, { "client_id", "vexamo-desktop" }, { "code_verifier", verifier } }),
        "application/x-www-form-urlencoded");
    if (!token)
        return {};
    // A JSON refusal without a token gives the empty string.
    return nlohmann::json::parse(token->body, nullptr, false).value("access_token", std::string());
}

GameClient::Session GameClient::start_session(std::string const& player_id, std::string const& access_token)
{
    auto reply = call("game/start_session", { { "player_id", player_id }, { "access_token", access_token } });
    Session session;
    session.player_id = player_id;
    session.access_token = access_token;
    // When refused, the session still comes back, with empty id and secret and a reward of 0, so a
    // test can go on to see its calls fail.
    if (reply.value("status", false)) {
        session.session_id = reply["data"]["session_id"];
        session.secret = reply["data"]["hash_secret"];
        session.login_reward = reply["data"]["login_reward"];
    }
    return session;
}

GameClient::Session GameClient::login(std::string const& portal_id, std::string const& gender)
{
    auto token = sign_in(portal_id);
    auto created = call("player/create_new_data",
        { { "player_name", "Player " + portal_id }, { "device_id", "SIMULATOR" }, { "portal_id", portal_id },
            { "portal_gender", gender }, { "portal_email", portal_id + "@example.test" }, { "access_token", token } });
    // A create reply without data turns into player id -1, which is then passed on to
    // start_session like any other.
    return start_session(created.value("data", std::string("-1")), token);
}

nlohmann::json GameClient::make_avatar(
    Session const& session, std::vector<std::int64_t> const& outfit, std::int64_t skin)
{
    vx::Amf3Value::Array items;
    for (auto id : outfit)
        items.dense.emplace_back(id);
    return signed_call(session, "player/update_player_data",
        { { "device_id", "SIMULATOR" }, { "portal_email", "" }, { "player_skin", skin }, { "player_equip", items } });
}

nlohmann::json GameClient::store_purchase(std::string const& product_id, std::string const& account)
{
    // The store is outside /game/ and takes no signature, so this bypasses post and call.
    auto reply = m_http.Post("/store/purchase",
        vx::FormEncoding::encode({ { "product_id", product_id }, { "account", account } }),
        "application/x-www-form-urlencoded");
    if (!reply)
        return nlohmann::json::object();
    return nlohmann::json::parse(reply->body, nullptr, false);
}

nlohmann::json GameClient::redeem(Session const& session, std::string const& receipt)
{
    return signed_call(session, "player_zeny/redeem_receipt", { { "receipt", receipt } });
}
