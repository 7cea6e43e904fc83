/*
 * Sends form posts to the game server and sorts the answers into success, refusal or transport
 * failure. call() checks the parameters and the connection, signs the call when it needs a session
 * and hands it to the HTTP transport; received() reads the reply, and failed() sends the same call
 * through call() again until the tries run out. init() must have succeeded before signed calls,
 * since it stores the session id and the secret that signing uses.
 */
#include "app/util/network/Network.h"

#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "app/util/Notice.h"
#include "app/util/Services.h"
#include "app/util/network/PayingCall.h"
#include "app/util/network/StillTrying.h"
#include "platform/codec/Amf3.h"
#include "platform/codec/Base64.h"
#include "platform/codec/Hmac.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/net/HttpTransport.h"
#include "platform/net/Reachability.h"
#include "platform/net/RetryPolicy.h"

#include <stdexcept>

Network::State Network::s_state;

namespace {

void check_scalar(nlohmann::json const& value, std::string const& name, std::string const& url)
{
    // Fractions, booleans, nulls and nested objects are refused, and so is a list inside a list,
    // since elements come through here too: 3 passes, 3.0 does not.
    if (!value.is_string() && !value.is_number_integer())
        throw std::invalid_argument("Network::call " + url + ": parameter \"" + name
            + "\" must be a text, a whole number or a list of them, not " + value.type_name());
}

std::string form_text(nlohmann::json const& value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

vx::Amf3Value amf_scalar(nlohmann::json const& value)
{
    if (value.is_string())
        return vx::Amf3Value(value.get<std::string>());
    return vx::Amf3Value(value.get<std::int64_t>());
}

// Checks every parameter before anything is sent, so a bad one fails the caller at once.
void check_params(nlohmann::json const& params, std::string const& url)
{
    if (params.is_null())
        return;
    if (!params.is_object())
        throw std::invalid_argument(
            "Network::call " + url + ": parameters must be an object, not " + params.type_name());
    for (auto const& [name, value] : params.items()) {
        if (!value.is_array()) {
            check_scalar(value, name, url);
            continue;
        }
        for (auto const& element : value)
            check_scalar(element, name, url);
    }
}

std::vector<vx::FormField> form_of(nlohmann::json const& params)
{
    std::vector<vx::FormField> form;
    for (auto const& [name, value] : params.items()) {
        if (!value.is_array()) {
            form.push_back({ name, form_text(value) });
            continue;
        }
        for (auto const& element : value)
            form.push_back({ name, form_text(element) });
    }
    return form;
}

vx::Amf3Value amf_of(nlohmann::json const& params)
{
    vx::Amf3Value::Object object;
    for (auto const& [name, value] : params.items()) {
        if (!value.is_array()) {
            object.members.emplace_back(name, amf_scalar(value));
            continue;
        }
        // Unlike in the form, an empty list is kept here as an empty member, so the signed data
        // still names it.
        vx::Amf3Value::Array list;
        for (auto const& element : value)
            list.dense.push_back(amf_scalar(element));
        object.members.emplace_back(name, std::move(list));
    }
    return object;
}

// The status as the log shows it: a text as it stands, anything else in its JSON form.
std::string status_text(nlohmann::json const& envelope)
{
    auto const* status = vx::Json::find(envelope, "status");
    if (!status)
        return "undefined";
    return status->is_string() ? status->get<std::string>() : status->dump();
}

void show_connection_message()
{
    Notice::show(Locale::s(Locale::t("Internet connection failed.%sPlease retry."), "\n"));
}

}

bool Network::is_signed(std::string const& url)
{
    // A path unknown here counts as signed, so a new endpoint needs no entry unless it runs before
    // a session.
    return url != start_session && url != check_player_exists && url != create_player_data;
}

// A path listed here gets a request id before signing, and a refusal that follows a failed try
// makes received() fetch the player again.
bool Network::is_paying(std::string const& url)
{
    return url == buy_wardrobe || url == buy_emoji || url == create_friend_data || url == rating_zeny;
}

// The first attempt may have gone through unseen: the user's record is fetched again, so the
// balance and what is owned on screen are the server's.
void Network::reload_after_refused_retry(std::string const& url)
{
    vx::Log::warning("Network: " + url + " was refused on a retry; fetching the player again");
    // get_player_data is not a paying call, so a refusal of this one cannot start another reload.
    call(get_player_data, nlohmann::json::object(), [](nlohmann::json const& data) { PayingCall::take_record(data); });
}

void Network::call(std::string const& url, Params params, Success success, Error error, int tries)
{
    check_params(params, url);
    auto& reachability = Services::reachability();
    // When available() is false the check is passed over and the call goes out. Retries come
    // through here as well, so a connection lost between tries ends the call as Unreachable.
    if (reachability.available() && !reachability.reachable()) {
        show_connection_message();
        if (error)
            Services::loop().post([error] { error(Failure { Failure::Kind::Unreachable, {}, {} }); });
        return;
    }

    if (params.is_null())
        params = nlohmann::json::object();
    // Before signing, so the id is signed; the retries resend these params and so the same id.
    if (is_paying(url))
        PayingCall::add_request_id(params);
    std::string hashstr;
    if (is_signed(url)) {
        // Written again on a retry, which is therefore signed with the session of that moment.
        params["player_id"] = GameState::player_id;
        params["session_id"] = s_state.session_id;
        hashstr = vx::Base64::encode(vx::Amf3::encode(amf_of(params)));
    }
    // Built after signing, so player_id and session_id go out as plain fields too.
    auto form = form_of(params);
    if (!hashstr.empty()) {
        form.push_back({ "hashstr", hashstr });
        // The HMAC covers the Base64 text itself; the secret is not put into the form.
        form.push_back({ "hash", vx::Hmac::sha1_hex(s_state.hash_secret, hashstr) });
    } else if (!GameState::fb_accessToken.empty()) {
        // Ids alone would let anyone act as any player: the calls before a session carry the
        // social sign-in, which our back end checks and another game server may ignore.
        form.push_back({ "access_token", GameState::fb_accessToken });
    }

    Services::http().send(vx::RetryPolicy::bounded(vx::HttpRequest::post(Common::SERVER_URL + url, std::move(form))),
        [url, params = std::move(params), success = std::move(success), error = std::move(error), tries,
            watch = StillTrying::watch()](vx::HttpResult result) mutable {
            // This try's watch ends before the answer is handled, since a failure there may start
            // a new try with a watch of its own.
            watch.reset();
            received(url, params, success, error, tries, std::move(result));
        });
}

void Network::received(
    std::string const& url, Params params, Success success, Error error, int tries, vx::HttpResult result)
{
    if (!result.replied)
        return failed(url, std::move(params), std::move(success), std::move(error), tries, result.error);
    // Placed after the check above, so a call without callbacks is still retried when no reply
    // comes.
    if (!success && !error)
        return;
    // The envelope decides, not the HTTP status: an error page in HTML counts as a failed try,
    // while a JSON object is read as an answer whatever its status.
    auto envelope = vx::Json::parse(result.body);
    if (!envelope || !envelope->is_object())
        return failed(url, std::move(params), std::move(success), std::move(error), tries,
            "the reply (HTTP status " + std::to_string(result.status) + ") is not a JSON object");

    vx::Log::info("COMPLETE CALL [" + status_text(*envelope) + "]: " + url);
    if (vx::Json::truth(*envelope, "status")) {
        if (success) {
            auto const* data = vx::Json::find(*envelope, "data");
            success(data ? *data : nlohmann::json());
        }
    } else {
        if (error)
            error(Failure { Failure::Kind::Refused, std::move(*envelope), {} });
        // Above 0, an earlier attempt failed and may still have been carried out; a refusal at 0
        // leaves no such doubt.
        if (tries > 0 && is_paying(url))
            reload_after_refused_retry(url);
    }
}

void Network::failed(
    std::string const& url, Params params, Success success, Error error, int tries, std::string const& why)
{
    vx::Log::warning("ERROR CALL [" + std::to_string(tries) + "]: " + url);
    // Failures raise this from 0 to 1 and 2, which send the call again, and then to 3, which meets
    // MAX_TRIES: three attempts in all.
    ++tries;
    if (tries < MAX_TRIES)
        return call(url, std::move(params), std::move(success), std::move(error), tries);
    show_connection_message();
    if (error)
        error(Failure { Failure::Kind::Transport, {}, why });
}

void Network::init(std::function<void()> callback)
{
    auto restart = [] { Assets::loading_text = Locale::t("Please restart Vexamo"); };
    call(
        start_session, { { "player_id", GameState::player_id } },
        [callback, restart](nlohmann::json const& data) {
            auto session_id = vx::Json::text(data, "session_id");
            auto hash_secret = vx::Json::text(data, "hash_secret");
            // Both are checked before either is stored, so a half-filled reply leaves the state as
            // it was.
            if (session_id.empty() || hash_secret.empty()) {
                vx::Log::error("Network::init: the session reply has no session id or secret");
                return restart();
            }
            s_state.session_id = std::move(session_id);
            s_state.hash_secret = std::move(hash_secret);
            login_reward = vx::Json::integer(data, "login_reward");
            callback();
        },
        [restart](Failure const&) { restart(); });
}

void Network::reset()
{
    // Assigns into the same record, so the login_reward reference still points at it and reads 0.
    s_state = {};
}
