/*
 * Checks how Network::call builds, signs, retries and reports a request, on the HTTP double and a
 * manual clock. Parameters become form fields, a signed call adds the player, the session and a
 * hash over an encoded copy of them, and the reply's status then picks the success or the failure
 * callback. A call without a usable reply is tried at most three times before the user sees a
 * dialog. Request indexes count from the fixture's start, so after open_session() index 0 is the
 * session's own request.
 */
#include "AppServices.h"

#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/network/PayingCall.h"
#include "app/util/network/StillTrying.h"
#include "platform/codec/Amf3.h"
#include "platform/codec/Base64.h"
#include "platform/codec/Hmac.h"
#include "platform/core/LogCapture.h"
#include "platform/net/RetryPolicy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// The text shown once the attempts are used up; a refusal by the server does not show it.
std::string const CONNECTION_MESSAGE = "Internet connection failed.\nPlease retry.";

struct NetworkTest : ::testing::Test {
    AppServices app;
    vx::LogCapture log;

    // Empty when the request has no such field, which differs from a field sent with an empty
    // value; for a repeated name the first value is returned. An index past the last request
    // throws through at().
    std::optional<std::string> field(std::size_t request, std::string const& name) const
    {
        for (auto const& f : app.http.requests().at(request).form)
            if (f.name == name)
                return f.value;
        return std::nullopt;
    }
    std::vector<std::string> names(std::size_t request) const
    {
        std::vector<std::string> out;
        for (auto const& f : app.http.requests().at(request).form)
            out.push_back(f.name);
        return out;
    }
    // Decodes hashstr, Base64 around an AMF3 object, because the form shows values as text and
    // only the object shows the types that were signed.
    static vx::Amf3Value::Object signed_object(std::string const& hashstr)
    {
        auto bytes = vx::Base64::decode(hashstr);
        EXPECT_TRUE(bytes);
        return vx::Amf3::decode(*bytes).as<vx::Amf3Value::Object>();
    }
};

}

TEST_F(NetworkTest, AnEmptySignedCallSignsExactlyThePlayerAndTheSession)
{
    app.open_session("7", "s3cret");
    EXPECT_EQ(Network::login_reward, 50);
    Network::call(Network::get_player_data, {}, [](auto const&) {});
    app.settle();

    auto const last = app.http.requests().size() - 1;
    EXPECT_EQ(app.http.requests()[last].url, AppServices::SERVER + "player/get_player_data");
    // A call without parameters of its own still sends four fields, with the signature pair last.
    EXPECT_EQ(names(last), (std::vector<std::string> { "player_id", "session_id", "hashstr", "hash" }));
    auto hashstr = *field(last, "hashstr");
    vx::Amf3Value::Object expected;
    expected.members = { { "player_id", "7" }, { "session_id", "sess-1" } };
    EXPECT_EQ(signed_object(hashstr), expected);
    // The hash is taken over the Base64 text as sent, keyed with the session's secret, so the
    // receiver can check it without encoding the parameters again.
    EXPECT_EQ(field(last, "hash"), vx::Hmac::sha1_hex("s3cret", hashstr));
    for (auto const& line : log.lines())
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << "the secret is never logged: " << line;
}

TEST_F(NetworkTest, ParametersAreSentAsFormPairsAndSignedAsTheirOwnTypes)
{
    app.open_session("7");
    // The parameters cover a number, a list, an empty list, a player_id that has to give way to
    // the real one, and a text with characters that a form must escape.
    Network::call(Network::buy_wardrobe,
        { { "equip_id", 10057 }, { "unequip", { 3, 4 } }, { "none", nlohmann::json::array() }, { "player_id", "999" },
            { "note", "a+b/=" } },
        [](auto const&) {});
    app.settle();

    auto const last = app.http.requests().size() - 1;
    // Fields come sorted by name, and a list becomes one pair per element, so { 3, 4 } gives
    // "unequip" twice. The request id is new for an action, so it is read back from the request.
    std::vector<vx::FormField> expected_form { { "equip_id", "10057" }, { "note", "a+b/=" }, { "player_id", "7" },
        { "request_id", *field(last, "request_id") }, { "session_id", "sess-1" }, { "unequip", "3" },
        { "unequip", "4" } };
    auto form = app.http.requests()[last].form;
    // Drops hashstr and hash, the last two fields, to leave the parameters.
    form.resize(form.size() - 2);
    EXPECT_EQ(form, expected_form) << "the caller's player_id is replaced; an empty list sends nothing";

    auto object = signed_object(*field(last, "hashstr"));
    auto member = [&](std::string const& name) {
        auto it = std::find_if(
            object.members.begin(), object.members.end(), [&](auto const& m) { return m.first == name; });
        EXPECT_NE(it, object.members.end()) << name;
        return it->second;
    };
    // The signed object keeps 10057 as a number, while the form carries the text "10057".
    EXPECT_EQ(member("equip_id"), vx::Amf3Value(10057));
    EXPECT_EQ(member("player_id"), vx::Amf3Value("7"));
    vx::Amf3Value::Array unequip;
    unequip.dense = { 3, 4 };
    EXPECT_EQ(member("unequip"), vx::Amf3Value(unequip));
    // The empty list has no form field but is still part of what is signed.
    EXPECT_EQ(member("none"), vx::Amf3Value(vx::Amf3Value::Array {}));

    // A fraction and a nested object are not accepted as parameters; the call itself throws, so
    // the caller gets the exception directly.
    EXPECT_THROW(Network::call(Network::buy_emoji, { { "emoji_id", 1.5 } }), std::invalid_argument);
    EXPECT_THROW(Network::call(Network::buy_emoji, { { "emoji_id", { { "x", 1 } } } }), std::invalid_argument);
}

TEST_F(NetworkTest, OnlyTheThreeCallsBeforeASessionGoUnsigned)
{
    std::pair<std::string, bool> const endpoints[] {
        { Network::start_session, false },
        { Network::check_player_exists, false },
        { Network::create_player_data, false },
        { Network::create_friend_data, true },
        { Network::get_player_data, true },
        { Network::get_friend_data, true },
        { Network::update_player_data, true },
        { Network::change_gender, true },
        { Network::buy_wardrobe, true },
        { Network::equip_wardrobe, true },
        { Network::change_skin, true },
        { Network::buy_emoji, true },
        { Network::rating_zeny, true },
    };
    // No session is opened, so a hash on a request shows that the endpoint decides about signing,
    // not the state of the session.
    GameState::player_id = "7";
    GameState::fb_accessToken = "social-token";
    for (auto const& [endpoint, is_signed] : endpoints) {
        Network::call(endpoint, { { "portal", "facebook" } });
        // The request is recorded before call() returns, so the last one is that of this endpoint
        // without settling.
        auto const last = app.http.requests().size() - 1;
        EXPECT_EQ(field(last, "hash").has_value(), is_signed) << endpoint;
        EXPECT_EQ(field(last, "player_id").has_value(), is_signed) << endpoint;
        // The calls before a session prove the sign-in instead; the signed ones never carry it.
        EXPECT_EQ(field(last, "access_token"), is_signed ? std::nullopt : std::optional<std::string>("social-token"))
            << endpoint;
        EXPECT_EQ(field(last, "portal"), "facebook") << endpoint;
    }
}

TEST_F(NetworkTest, RepliesGoToTheCallbacksAndAreLoggedWithTheirStatus)
{
    struct Case {
        std::string body;
        bool succeeds;
        // The data member on success, the whole envelope on a refusal.
        nlohmann::json handed;
        std::string line;
    };
    // The status need not be a boolean: 1 and "ok" succeed. False and a missing status are
    // refusals, and the log names the missing one undefined.
    Case const cases[] {
        { R"({"status": 1, "data": "-1"})", true, "-1", "COMPLETE CALL [1]: player/check_player_exists" },
        { R"({"status": "ok", "data": {"a": 2}})", true, { { "a", 2 } },
            "COMPLETE CALL [ok]: player/check_player_exists" },
        { R"({"status": false, "error": "no"})", false, { { "status", false }, { "error", "no" } },
            "COMPLETE CALL [false]: player/check_player_exists" },
        { R"({"data": 5})", false, { { "data", 5 } }, "COMPLETE CALL [undefined]: player/check_player_exists" },
    };
    for (auto const& c : cases) {
        log.clear();
        app.http.queue(AppServices::SERVER + Network::check_player_exists, vx::HttpResult::reply(200, c.body));
        std::optional<nlohmann::json> got;
        std::optional<Network::Failure> failure;
        Network::call(
            Network::check_player_exists, {}, [&](nlohmann::json const& data) { got = data; },
            [&](Network::Failure const& f) { failure = f; });
        app.settle();
        EXPECT_EQ(got.has_value(), c.succeeds) << c.body;
        if (c.succeeds)
            EXPECT_EQ(*got, c.handed);
        else {
            ASSERT_TRUE(failure) << c.body;
            EXPECT_EQ(failure->kind, Network::Failure::Kind::Refused);
            EXPECT_EQ(failure->envelope, c.handed);
        }
        EXPECT_EQ(log.lines(), std::vector<std::string> { c.line });
        EXPECT_FALSE(Dialog::is_shown()) << "a refusal shows nothing: " << c.body;
    }
}

TEST_F(NetworkTest, ThreeTransportFailuresGiveThreeLinesOneDialogAndOneFailure)
{
    // A reply that is not a JSON object counts as no reply at all.
    app.fail(Network::get_player_data, 2);
    app.http.queue(
        AppServices::SERVER + Network::get_player_data, vx::HttpResult::reply(502, "<html>Bad gateway</html>"));
    int failures = 0;
    Network::Failure last;
    Network::call(Network::get_player_data, {}, nullptr, [&](Network::Failure const& f) {
        ++failures;
        last = f;
    });
    // One round of the loop brings the call no further than a failed attempt with others still to
    // come, so the user is told nothing yet.
    app.loop.run_pending();
    EXPECT_FALSE(Dialog::is_shown()) << "not after the first attempt";
    app.settle();

    EXPECT_EQ(app.sent(Network::get_player_data), 3u);
    // The number in brackets counts attempts from 0.
    EXPECT_EQ(log.lines(),
        (std::vector<std::string> { "ERROR CALL [0]: player/get_player_data", "ERROR CALL [1]: player/get_player_data",
            "ERROR CALL [2]: player/get_player_data" }));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(last.kind, Network::Failure::Kind::Transport);
    // The failure carries the error of the last attempt, the 502, not the refused connections
    // before it.
    EXPECT_NE(last.error.find("502"), std::string::npos) << last.error;
    EXPECT_TRUE(Dialog::is_shown());
    EXPECT_EQ(Dialog::content(), CONNECTION_MESSAGE);
}

TEST_F(NetworkTest, ACallThatSucceedsOnItsLastAttemptShowsNothing)
{
    app.fail(Network::get_player_data, 2);
    // The third attempt is the last one allowed, so this reply comes just in time.
    app.reply(Network::get_player_data, true, 1);
    bool succeeded = false;
    Network::call(Network::get_player_data, {}, [&](auto const&) { succeeded = true; });
    app.settle();
    EXPECT_TRUE(succeeded);
    EXPECT_FALSE(Dialog::is_shown());
}

TEST_F(NetworkTest, ACallWithoutCallbacksStillRetriesAndTellsTheUser)
{
    app.fail(Network::rating_zeny, 3);
    Network::call(Network::rating_zeny, {});
    app.settle();
    EXPECT_EQ(app.sent(Network::rating_zeny), 3u);
    EXPECT_TRUE(Dialog::is_shown());

    log.clear();
    app.http.queue(AppServices::SERVER + Network::rating_zeny, vx::HttpResult::reply(200, "not json"));
    Network::call(Network::rating_zeny, {});
    app.settle();
    // Three attempts before plus this one make 4: with no callback to hand the data to, a body
    // that is not JSON neither fails the call nor starts a retry.
    EXPECT_EQ(app.sent(Network::rating_zeny), 4u) << "a reply nobody reads is not checked";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(NetworkTest, OfflineSendsNothingAndFailsWithoutArgument)
{
    app.reachability.set_reachable(false);
    std::optional<Network::Failure> failure;
    Network::call(Network::get_player_data, {}, nullptr, [&](Network::Failure const& f) { failure = f; });
    EXPECT_TRUE(Dialog::is_shown()) << "at once";
    app.settle();
    EXPECT_TRUE(app.http.requests().empty());
    EXPECT_TRUE(log.lines().empty());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, Network::Failure::Kind::Unreachable);

    // Where the device has no reachability service, the call just goes out.
    app.reachability.set_available(false);
    Network::call(Network::get_player_data, {});
    EXPECT_EQ(app.http.requests().size(), 1u);
}

TEST_F(NetworkTest, ARetryAsksReachabilityAgain)
{
    // The first attempt fails as the device goes offline: the retry must not go out.
    app.http.respond(AppServices::SERVER + Network::get_player_data, [&](auto const&) {
        app.reachability.set_reachable(false);
        return vx::HttpResult::failure("connection reset");
    });
    std::optional<Network::Failure> failure;
    Network::call(Network::get_player_data, {}, nullptr, [&](Network::Failure const& f) { failure = f; });
    app.settle();
    // One request where three attempts would be allowed: reachability stopped the retry, and the
    // failure is Unreachable, not Transport.
    EXPECT_EQ(app.sent(Network::get_player_data), 1u);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, Network::Failure::Kind::Unreachable);
}

TEST_F(NetworkTest, AFailedSessionAsksForARestartAndGoesNoFurther)
{
    Assets::loading_text = "Loading character data...";
    Locale::change("jp", false);
    GameState::player_id = "7";
    struct Case {
        std::function<void()> script;
    };
    // The last case is a successful reply without session_id and hash_secret, which opens no
    // session and counts as a failure.
    Case const cases[] {
        { [&] { app.reply(Network::start_session, false); } },
        { [&] { app.fail(Network::start_session, 3); } },
        { [&] {
            app.reply(Network::start_session, true, { { "login_reward", 5 } });
        } },
    };
    for (auto const& c : cases) {
        Assets::loading_text.clear();
        c.script();
        bool opened = false;
        Network::init([&] { opened = true; });
        app.settle();
        EXPECT_FALSE(opened);
        EXPECT_EQ(Assets::loading_text, "問題が発生しました。再度起動してください。");
    }
}

TEST_F(NetworkTest, APayingCallCarriesOneSignedRequestIdOnEveryRetryOfOneAction)
{
    app.open_session("7");
    app.fail(Network::buy_emoji, 2);
    app.reply(Network::buy_emoji, true);
    app.reply(Network::buy_emoji, true);
    Network::call(Network::buy_emoji, { { "emoji_id", 12 } }, [](auto const&) {});
    app.settle();
    Network::call(Network::buy_emoji, { { "emoji_id", 12 } }, [](auto const&) {});
    app.reply(Network::get_player_data, true, 1);
    Network::call(Network::get_player_data, {}, [](auto const&) {});
    app.settle();

    auto const& requests = app.http.requests();
    // After the session's request 0, the first action takes 1 to 3, two failures and a success;
    // the second action is 4 and the player fetch 5.
    ASSERT_EQ(requests.size(), 6u);
    auto first = field(1, "request_id").value_or("");
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    for (std::size_t retry : { 2, 3 })
        EXPECT_EQ(field(retry, "request_id"), first) << "retry " << retry;
    // The id is part of the signed object as well as the form, so it is covered by the hash.
    auto signed_members = signed_object(*field(3, "hashstr")).members;
    EXPECT_NE(std::find(signed_members.begin(), signed_members.end(),
                  std::pair<std::string, vx::Amf3Value>("request_id", vx::Amf3Value(first))),
        signed_members.end());
    // value_or(first) makes a missing id fail here, since it would then compare equal.
    EXPECT_NE(field(4, "request_id").value_or(first), first) << "a new action, a new id";
    EXPECT_FALSE(field(5, "request_id")) << "only the paying calls carry one";
    for (auto const& request : requests)
        EXPECT_EQ(request.timeout, vx::RetryPolicy::ATTEMPT_TIMEOUT) << request.url;
    EXPECT_TRUE(Network::is_paying(Network::create_friend_data));
    EXPECT_TRUE(Network::is_paying(Network::rating_zeny));
    EXPECT_TRUE(Network::is_paying(Network::buy_wardrobe));
    EXPECT_FALSE(Network::is_paying(Network::equip_wardrobe));
}

// The first attempt went through unseen and the retry was refused: the player is fetched again.
TEST_F(NetworkTest, ARefusedRetryOfAPayingCallReloadsTheBalanceAndWhatIsOwned)
{
    app.open_session("7");
    // Starts at 5000 coins with no emoji, so the reloaded 4500 and emoji 12 can be told from the
    // old state.
    GameState::me = std::make_shared<PlayerConfig>(nlohmann::json {
        { "player_data", { { "player_id", "7" }, { "zeny", 5000 } } }, { "player_emoji", nlohmann::json::array() } });
    int reloaded = 0;
    PayingCall::reloaded = [&] { ++reloaded; };
    std::optional<Network::Failure> failure;

    app.reply(Network::buy_emoji, false, "emoji 12 is owned already");
    Network::call(Network::buy_emoji, { { "emoji_id", 12 } }, nullptr, [&](auto const& f) { failure = f; });
    app.settle();
    EXPECT_EQ(app.sent(Network::get_player_data), 0u) << "a refusal on the first attempt changed nothing";

    // The failed attempt may have been carried out with its reply lost, so a refusal of the retry
    // cannot tell whether the coins were spent; the app asks the server for the player.
    app.fail(Network::buy_emoji);
    app.reply(Network::buy_emoji, false, "emoji 12 is owned already");
    app.reply(Network::get_player_data, true,
        { { "player_data", { { "player_id", "7" }, { "zeny", 4500 } } },
            { "player_emoji", { { { "emoji_id", 12 } } } } });
    Network::call(Network::buy_emoji, { { "emoji_id", 12 } }, nullptr, [&](auto const& f) { failure = f; });
    app.settle();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, Network::Failure::Kind::Refused);
    EXPECT_EQ(app.sent(Network::get_player_data), 1u);
    EXPECT_EQ(reloaded, 1);
    EXPECT_EQ(GameState::me->zeny, 4500);
    EXPECT_EQ(GameState::me->emoji, std::vector<std::int64_t> { 12 });
    EXPECT_FALSE(Dialog::is_shown());
}

TEST_F(NetworkTest, AnAttemptWithoutAReplyForFourSecondsTellsTheScreenThatWaits)
{
    int told = 0;
    StillTrying::set_handler([&] { ++told; });
    app.reply(Network::get_player_data, true, 1);
    app.reply(Network::get_player_data, true, 1);
    // Held replies stay back until release(), which lets the clock run while the call waits.
    app.http.set_held(true);
    Network::call(Network::get_player_data, {}, [](auto const&) {});
    // One millisecond short of AFTER nothing is told; the next one brings the call to the handler.
    app.loop.advance(StillTrying::AFTER - std::chrono::milliseconds(1));
    EXPECT_EQ(told, 0);
    app.loop.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(told, 1);
    app.http.release();
    app.settle();

    Network::call(Network::get_player_data, {}, [](auto const&) {});
    app.loop.advance(std::chrono::seconds(1));
    app.http.release();
    app.settle();
    // Runs the clock well past the wait, so a timer left over from the answered call would show up
    // as a second count.
    app.loop.advance(std::chrono::seconds(10));
    EXPECT_EQ(told, 1) << "an answer in time tells nobody";
}
