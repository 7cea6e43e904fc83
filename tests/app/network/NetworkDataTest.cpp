/*
 * Drives sign-in, login, sign-out, deletion, invitations and the rating prompt with the social
 * network and the game server scripted. A sign-in collects the graph data while the login looks
 * the player up, creates one if the lookup answers "-1", stores the id and opens a session; the
 * gate callback then tells whether the player is in. Replies are queued before the step that uses
 * them, and settle() runs the posted work. Results are read from GameState, the key-value store
 * and the requests the doubles recorded.
 */
#include "AppServices.h"

#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "app/util/Notice.h"
#include "app/util/network/NetworkData.h"
#include "platform/core/LogCapture.h"

#include <gtest/gtest.h>

namespace {

struct NetworkDataTest : ::testing::Test {
    AppServices app;
    vx::LogCapture log;

    // A reply is set per path, whatever fields are asked, so the one for "/me" serves both times
    // the sign-in asks for it.
    void script_social()
    {
        app.social.set_graph_reply(
            "/me", { { "id", "100001" }, { "name", "Aiko" }, { "gender", "female" }, { "email", "a@x.test" } });
        app.social.set_graph_reply("/me/friends",
            { { "data", { { { "id", "100002" }, { "name", "Ben" }, { "gender", "male" }, { "installed", true } } } } });
        // Invitable friends come without gender and installed, which the app has to fill in itself
        // as "" and false.
        app.social.set_graph_reply(
            "/me/invitable_friends", { { "data", { { { "id", "100003" }, { "name", "Chika" } } } } });
        // One permission is granted and one declined, to show that the declined one is left out of
        // fb_permissions.
        app.social.set_graph_reply("/me/permissions",
            { { "data",
                { { { "permission", "email" }, { "status", "granted" } },
                    { { "permission", "publish_actions" }, { "status", "declined" } } } } });
    }
    // `exists` is the lookup's answer: "-1" means no player yet, so the creation's "12" becomes
    // the id; with "7" that id is used and the creation reply stays queued.
    void script_server(std::string const& exists)
    {
        app.reply(Network::check_player_exists, true, exists);
        app.reply(Network::create_player_data, true, "12");
        app.reply(Network::start_session, true, { { "session_id", "s" }, { "hash_secret", "k" } });
    }
    // Returns the value from the first request that has the field, so a later request to the same
    // endpoint is not seen. "(none)" keeps a missing field apart from an empty one.
    std::string form_value(std::string const& endpoint, std::string const& name) const
    {
        for (auto const& request : app.http.requests())
            if (request.url == AppServices::SERVER + endpoint)
                for (auto const& f : request.form)
                    if (f.name == name)
                        return f.value;
        return "(none)";
    }
};

}

TEST_F(NetworkDataTest, ASignInCollectsTheSocialDataAndCreatesTheNewPlayer)
{
    script_social();
    script_server("-1");
    Common::os = Common::WINDOWS;
    std::optional<bool> gate;
    NetworkData::facebook_simulator_login_complete(
        { "100001", "tok-123", {} }, [&](bool signed_in) { gate = signed_in; });
    // The text is set during the call itself, before the loop has run anything.
    EXPECT_EQ(Assets::loading_text, "Loading character data...");
    app.settle();

    EXPECT_EQ(gate, true);
    std::vector<std::pair<std::string, std::string>> graphs;
    for (auto const& call : app.social.calls())
        graphs.emplace_back(call.path, call.fields);
    std::string const picture = "picture.type(large).width(150).height(150){url}";
    // Four calls collect the data; the fifth asks "/me" again without fields, for the profile the
    // new player is created from.
    EXPECT_EQ(graphs,
        (std::vector<std::pair<std::string, std::string>> { { "/me", "email,name,gender," + picture },
            { "/me/friends", "name,gender,installed," + picture }, { "/me/invitable_friends", "name," + picture },
            { "/me/permissions", "" }, { "/me", "" } }));
    EXPECT_EQ(GameState::fb_me["name"], "Aiko");
    EXPECT_EQ(GameState::fb_friend_list.at("100002")["installed"], true);
    EXPECT_EQ(GameState::fb_friend_list.at("100003")["installed"], false);
    EXPECT_EQ(GameState::fb_friend_list.at("100003")["gender"], "");
    EXPECT_EQ(GameState::fb_permissions, (GameState::Map<std::string> { { "email", "granted" } }));

    // On Windows the device id is this fixed word; the next test shows a phone sending the id its
    // device reports.
    EXPECT_EQ(form_value(Network::create_player_data, "device_id"), "SIMULATOR");
    EXPECT_EQ(form_value(Network::create_player_data, "portal_gender"), "female");
    EXPECT_EQ(form_value(Network::create_player_data, "portal_email"), "a@x.test");
    EXPECT_EQ(app.store.get("data", "player_id"), "12");
    EXPECT_EQ(app.store.get("data", "fb_id"), "100001");
    EXPECT_EQ(GameState::fb_accessToken, "tok-123");
    EXPECT_NE(Debug::load_result.find("Database: "), std::string::npos);
    for (auto const& line : log.lines())
        EXPECT_EQ(line.find("tok-123"), std::string::npos) << "the token is never logged: " << line;
}

TEST_F(NetworkDataTest, ThePhoneSendsItsDeviceIdAndAStoredPlayerSkipsTheLookup)
{
    script_social();
    script_server("-1");
    Common::os = Common::ANDROID;
    app.device.id = "d1g3st";
    NetworkData::facebook_simulator_login_complete({ "100001", "t", {} }, [](bool) {});
    app.settle();
    EXPECT_EQ(form_value(Network::create_player_data, "device_id"), "d1g3st");

    // Only a session is scripted for the second login, because player "12" is in the store by now
    // and no lookup should go out.
    app.http.queue(AppServices::SERVER + Network::start_session,
        AppServices::envelope(true, { { "session_id", "s" }, { "hash_secret", "k" } }));
    bool opened = false;
    NetworkData::database_login([&] { opened = true; });
    app.settle();
    EXPECT_TRUE(opened);
    EXPECT_EQ(app.sent(Network::check_player_exists), 1u) << "only the first login asked";
    EXPECT_EQ(form_value(Network::start_session, "player_id"), "12");
}

TEST_F(NetworkDataTest, ALoginThatCannotFindOrMakeThePlayerAsksForARestart)
{
    struct Case {
        char const* name;
        std::function<void()> script;
        bool profile;
    };
    // The cases end the login at different points: the lookup can be refused, unreachable or
    // empty, and after a "-1" the creation can lack a profile or be refused.
    Case const cases[] {
        { "no profile for the creation", [&] { app.reply(Network::check_player_exists, true, "-1"); }, false },
        { "lookup refused", [&] { app.reply(Network::check_player_exists, false); }, true },
        { "lookup unreachable", [&] { app.fail(Network::check_player_exists, 3); }, true },
        { "no id in the reply", [&] { app.reply(Network::check_player_exists, true, ""); }, true },
        { "creation refused",
            [&] {
                app.reply(Network::check_player_exists, true, "-1");
                app.reply(Network::create_player_data, false);
            },
            true },
    };
    for (auto const& c : cases) {
        // The double cannot take a reply back, so the case without a profile comes first.
        if (c.profile)
            app.social.set_graph_reply("/me", { { "id", "1" }, { "name", "A" } });
        // Cleared so that the text of the case before cannot satisfy the check below.
        Assets::loading_text.clear();
        bool opened = false;
        c.script();
        NetworkData::database_login([&] { opened = true; });
        app.settle();
        EXPECT_FALSE(opened) << c.name;
        EXPECT_EQ(Assets::loading_text, "Please restart Vexamo") << c.name;
        // With no id stored, the next case starts from the lookup again.
        EXPECT_FALSE(app.store.get("data", "player_id")) << c.name;
    }
}

TEST_F(NetworkDataTest, TheSignInGateFollowsTheSession)
{
    std::vector<bool> gates;
    auto gate = [&](bool signed_in) { gates.push_back(signed_in); };
    // Without a session the gate is answered inside the call, so nothing has to be settled first.
    NetworkData::facebook_init(gate);
    EXPECT_EQ(gates, std::vector<bool> { false }) << "no session yet";

    NetworkData::facebook_login(gate);
    app.settle();
    EXPECT_EQ(gates, (std::vector<bool> { false, false })) << "a declined web sign-in shows the button again";

    // From here the double acts as a phone's own sign-in, where a decline leaves the gate
    // uncalled.
    app.social.set_native(true);
    NetworkData::facebook_login(gate);
    app.settle();
    EXPECT_EQ(gates.size(), 2u) << "a phone's declined sign-in sends nothing";
    EXPECT_EQ(app.social.calls().back().fields, "email,publish_actions,user_friends");

    script_server("7");
    app.social.set_session(vx::SocialSession { "100001", "t", {} });
    NetworkData::facebook_init(gate);
    app.settle();
    EXPECT_EQ(gates, (std::vector<bool> { false, false, true })) << "a session kept from before signs in at once";

    // A kept session the network has revoked since: back to the button, and no word of a failure.
    std::vector<std::string> shown;
    Notice::set_handler([&](std::string const& text) { shown.push_back(text); });
    app.social.set_session(vx::SocialSession { "100001", "t", {} });
    app.social.revoke();
    // Counted beforehand, since the kept session above has already opened one.
    auto sessions_opened = app.sent(Network::start_session);
    NetworkData::facebook_init(gate);
    app.settle();
    EXPECT_EQ(gates.back(), false);
    EXPECT_EQ(app.sent(Network::start_session), sessions_opened) << "nothing was asked of the game server";
    EXPECT_TRUE(shown.empty());
}

TEST_F(NetworkDataTest, SigningOutForgetsTheUserHereAndAnotherUserFindsTheirOwnPlayer)
{
    script_social();
    script_server("7");
    NetworkData::facebook_simulator_login_complete({ "100001", "t", {} }, [](bool) {});
    app.settle();
    ASSERT_EQ(app.store.get("data", "player_id"), "7");

    NetworkData::sign_out();
    EXPECT_FALSE(app.social.session());
    EXPECT_FALSE(app.store.get("data", "player_id"));
    EXPECT_FALSE(app.store.get("data", "fb_id"));
    EXPECT_TRUE(GameState::player_id.empty() && GameState::fb_id.empty() && GameState::fb_accessToken.empty());

    // The first login used up its lookup and session replies, so the second needs its own.
    script_server("7");
    NetworkData::facebook_simulator_login_complete({ "100001", "t", {} }, [](bool) {});
    app.settle();
    EXPECT_EQ(app.sent(Network::check_player_exists), 2u) << "signed out, the user is looked up again";

    // Another user signs in on this device without a sign-out between (the kept sign-in had
    // lapsed): the player stored for the one before is not theirs.
    script_server("8");
    NetworkData::facebook_simulator_login_complete({ "100002", "u", {} }, [](bool) {});
    app.settle();
    // Three lookups in all: the first login, the one after the sign-out, and this one, where
    // "100002" does not match the "100001" stored with player "7".
    EXPECT_EQ(app.sent(Network::check_player_exists), 3u);
    EXPECT_EQ(app.store.get("data", "player_id"), "8");
    EXPECT_EQ(app.store.get("data", "fb_id"), "100002");
}

TEST_F(NetworkDataTest, DeletingThePlayerSignsOutOnlyOnceTheServerHasDeletedIt)
{
    script_social();
    script_server("7");
    NetworkData::facebook_simulator_login_complete({ "100001", "t", {} }, [](bool) {});
    app.settle();
    // Gives the double a session to lose, so that its presence after each case tells whether the
    // app signed out.
    app.social.set_session(vx::SocialSession { "100001", "t", {} });
    struct Case {
        char const* name;
        std::function<void()> script;
        // What the failure callback is given: true for a refusal, false when no answer came, and
        // empty when the player was deleted and it did not run.
        std::optional<bool> refused;
    } const cases[] {
        { "refused", [&] { app.reply(Network::delete_player_data, false); }, true },
        { "unreachable", [&] { app.fail(Network::delete_player_data, Network::MAX_TRIES); }, false },
        { "deleted", [&] { app.reply(Network::delete_player_data, true); }, std::nullopt },
    };
    // The successful deletion has to stay last, because it removes the stored id and the session
    // that the cases before it expect to find kept.
    for (auto const& c : cases) {
        c.script();
        bool deleted = false;
        std::optional<bool> refused;
        NetworkData::delete_player([&] { deleted = true; }, [&](bool was_refused) { refused = was_refused; });
        app.settle();
        EXPECT_EQ(refused, c.refused) << c.name;
        EXPECT_EQ(deleted, !c.refused) << c.name;
        EXPECT_EQ(app.store.get("data", "player_id").has_value(), c.refused.has_value()) << c.name;
        EXPECT_EQ(app.social.session().has_value(), c.refused.has_value()) << c.name;
    }
}

TEST_F(NetworkDataTest, AnInvitationReportsTheSocialNetworksAnswerOrACancelInTheUsersLanguage)
{
    using End = vx::SocialService::RequestEnd;
    Locale::initialize();
    // A record holds one text in its languages; the English one serves as the key by which the
    // others are found.
    Locale::loaded(nlohmann::json::array(
        { { { "en_US", "You have cancelled the invite." }, { "jp_JP", "招待をキャンセルしました。" } } }));
    Locale::change("jp", false);
    struct Case {
        End end;
        std::string error;
        std::string outcome;
    } const cases[] = {
        { End::Sent, "", "sent" },
        { End::Cancelled, "User canceled the Dialog", "招待をキャンセルしました。" },
        { End::Failed, "the recipient is not a friend", "the recipient is not a friend" },
    };
    // Sent reports success, a cancel replaces the network's own wording with the translated text,
    // and a failure hands the network's wording on unchanged.
    for (auto const& c : cases) {
        app.social.set_request_result(c.end, c.error);
        std::string outcome;
        NetworkData::facebook_request(
            "100003", [&] { outcome = "sent"; }, [&](std::string const& e) { outcome = e; });
        app.settle();
        EXPECT_EQ(outcome, c.outcome) << c.error;
        // For a request, the double records the recipient as path and the message as fields.
        EXPECT_EQ(app.social.calls().back().path, "100003");
        EXPECT_EQ(app.social.calls().back().fields, "Come play Vexamo with me!");
    }
}

TEST_F(NetworkDataTest, APageNoBrowserTookIsOfferedToTheScreenOrGivenUpWithoutOne)
{
    std::vector<bool> gates;
    auto gate = [&](bool signed_in) { gates.push_back(signed_in); };
    NetworkData::init_services([] {});
    app.social.set_browser_opens(false);
    NetworkData::facebook_login(gate);
    app.settle();
    EXPECT_EQ(gates, std::vector<bool> { false }) << "no screen to offer the page: the sign-in ends";
    EXPECT_EQ(app.social.waiting_page(), "");

    std::vector<std::string> offered;
    Notice::set_page_handler([&](std::string const& address) { offered.push_back(address); });
    NetworkData::facebook_login(gate);
    app.settle();
    EXPECT_EQ(offered, std::vector<std::string> { "fake://page/sign_in" });
    EXPECT_EQ(gates.size(), 1u) << "the sign-in waits for the page";
    app.social.abandon_page();
    app.settle();
    // Giving the page up sends the handler an empty address, and the sign-in that was waiting ends
    // with false.
    EXPECT_EQ(offered.back(), "");
    EXPECT_EQ(gates, (std::vector<bool> { false, false }));
}

TEST_F(NetworkDataTest, TheRatingPromptIsArmedOnlyForAPlayerWhoHasNotRated)
{
    NetworkData::appRater();
    EXPECT_FALSE(app.rating.prompt()) << "no player yet";
    GameState::me = std::make_shared<PlayerConfig>(nlohmann::json { { "player_data", { { "rated", 1 } } } });
    NetworkData::appRater();
    EXPECT_FALSE(app.rating.prompt()) << "rated already";
    // Lifts the obstacle just tested and sets the next, so a missing prompt has a single cause.
    GameState::me->rated = 0;
    app.rating.set_available(false);
    NetworkData::appRater();
    EXPECT_FALSE(app.rating.prompt()) << "no rating service";

    app.rating.set_available(true);
    Common::os = Common::ANDROID;
    Locale::change("tw", false);
    NetworkData::appRater();
    ASSERT_TRUE(app.rating.prompt());
    // Only the store id of the running system is filled in; the other stays empty, here and for
    // iOS below.
    EXPECT_EQ(app.rating.prompt()->android_package_id, app.settings.play_store_id());
    EXPECT_TRUE(app.rating.prompt()->ios_app_id.empty());
    EXPECT_EQ(app.rating.prompt()->title, "Enjoying Vexamo?") << "untranslated keys stay English";
    EXPECT_EQ(app.rating.prompt()->later_label, "Remind me later");
    EXPECT_EQ(app.rating.launches(), 1);
    Locale::change("en", false);

    Common::os = Common::IOS;
    NetworkData::appRater();
    ASSERT_TRUE(app.rating.prompt());
    EXPECT_EQ(app.rating.prompt()->ios_app_id, app.settings.app_store_id());
    EXPECT_FALSE(app.rating.prompt()->ios_app_id.empty());
    EXPECT_TRUE(app.rating.prompt()->android_package_id.empty());

    // The refused grant goes first, so no dialog can be left over from a paid one when its absence
    // is checked.
    app.reply(Network::rating_zeny, false);
    app.rating.choose_rate();
    app.settle();
    EXPECT_FALSE(Dialog::is_shown()) << "a refused grant shows nothing";
    app.reply(Network::rating_zeny, true);
    app.rating.choose_rate();
    app.settle();
    EXPECT_EQ(app.sent(Network::rating_zeny), 2u);
    // The reply carries no data, so the 2000 in the text does not come from the server.
    EXPECT_EQ(Dialog::content(), "You have received 2000 coins for rating Vexamo!");
}

TEST_F(NetworkDataTest, TheReachabilityServiceStartsWhereThereIsOne)
{
    int done = 0;
    NetworkData::init_services([&] { ++done; });
    app.reachability.set_available(false);
    NetworkData::init_services([&] { ++done; });
    // Both calls finish, but only the first, made while the service was available, starts it.
    EXPECT_EQ(done, 2);
    EXPECT_EQ(app.reachability.initialized_count(), 1);
}

TEST_F(NetworkDataTest, TheLoginTimingCanBeShownInTheDialog)
{
    script_server("7");
    NetworkData::database_login([] {});
    app.settle();
    // The login writes load_result, so it has to have run before there is a timing to show.
    Debug::display_load_result();
    EXPECT_EQ(Dialog::content(), Debug::load_result);
    EXPECT_TRUE(Dialog::content().starts_with("Database: "));
}
