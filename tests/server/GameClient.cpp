#include "GameClient.h"

#include "platform/codec/Amf3.h"
#include "platform/codec/Base64.h"
#include "platform/codec/FormEncoding.h"
#include "platform/codec/Hmac.h"

GameClient::GameClient(std::string const& base_url)
    : m_http(base_url.substr(0, base_url.size() - 1))
{
    m_http.set_read_timeout(30);
    // Paths go out exactly as the tests write them, escapes included.
    m_http.set_url_encode(false);
}

static void append_fields(std::vector<vx::FormField>& fields, std::string const& name, vx::Amf3Value const& value)
{
    if (value.is<vx::Amf3Value::Array>()) {
        for (auto const& element : value.as<vx::Amf3Value::Array>().dense)
            append_fields(fields, name, element);
    } else if (value.is<std::int32_t>()) {
        fields.push_back({ name, std::to_string(value.as<std::int32_t>()) });
    } else if (value.is<double>()) {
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
    return nlohmann::json::parse(reply->body, nullptr, false);
}

nlohmann::json GameClient::call(std::string const& endpoint, Params const& params)
{
    return post(endpoint, form(params));
}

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
    auto [hashstr, hash] = signature(session, params);
    all.emplace_back("hashstr", hashstr);
    all.emplace_back("hash", hash);
    return call(endpoint, all);
}

GameClient::Session GameClient::start_session(std::string const& player_id)
{
    auto reply = call("game/start_session", { { "player_id", player_id } });
    Session session;
    session.player_id = player_id;
    if (reply.value("status", false)) {
        session.session_id = reply["data"]["session_id"];
        session.secret = reply["data"]["hash_secret"];
        session.login_reward = reply["data"]["login_reward"];
    }
    return session;
}

GameClient::Session GameClient::login(std::string const& portal_id, std::string const& gender)
{
    auto created = call("player/create_new_data",
        { { "player_name", "Player " + portal_id }, { "device_id", "SIMULATOR" }, { "portal_id", portal_id },
            { "portal_gender", gender }, { "portal_email", portal_id + "@example.test" } });
    return start_session(created.value("data", std::string("-1")));
}
