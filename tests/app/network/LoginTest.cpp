/*
 * Signs players in against a real back end on loopback and checks what the app stores and loads.
 * sign_in() sets the browser double's user and runs the loop until the gate is called, then
 * load_player() fetches the player with the session that login opened. The tests that need an
 * existing player make it first through the server's own client. Because real sockets answer in
 * their own time, results are waited for with run_until() and not with a fixed number of loop
 * turns.
 */
#include "AppServices.h"
#include "platform/social/ConsentBrowser.h"
#include "platform/social/RunUntil.h"
#include "server/TestBackEnd.h"

#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/network/NetworkData.h"
#include "platform/core/LogCapture.h"
#include "platform/core/SystemClock.h"
#include "platform/device/FakeStoreService.h"
#include "platform/device/UnavailableAdvertService.h"
#include "platform/device/UnavailableRatingService.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/InterfaceReachability.h"
#include "platform/social/WebSocialService.h"

#include <gtest/gtest.h>

namespace {

// The app's sign-in and login against the whole back end on loopback, with the real HTTP
// client and the desktop's web sign-in answered by a browser double.
struct LoginTest : ::testing::Test {
    // Declared first because members below take its base_url(), and destroyed last, so it outlives
    // the clients that talk to it.
    TestBackEnd server;
    vx::SystemClock clock;
    vx::MainLoop loop { clock };
    vx::KeyValueStore store { ":memory:" };
    vx::CurlTransport http { loop };
    vx::InterfaceReachability reachability { server.base_url() + "game/" };
    ConsentBrowser browser { server.base_url() };
    vx::WebSocialService social { loop, http, browser,
        { "vexamo-desktop", server.base_url() + "social/", server.base_url() + "social/" } };
    vx::FakeDeviceInfo device;
    vx::UnavailableRatingService rating;
    vx::UnavailableAdvertService adverts;
    vx::FakeStoreService app_store;
    vx::Settings settings;

    void SetUp() override
    {
        AppServices::clean();
        AppServices::install(*this);
        Common::SERVER_URL = server.base_url() + "game/";
        Common::os = Common::WINDOWS;
        Locale::initialize();
    }
    // Runs before the fixture's members are destroyed, so the app's state is reset while the
    // services handed to it still exist.
    void TearDown() override { AppServices::clean(); }

    // Signs in as `user` through the sign-in button and waits for the gate.
    bool sign_in(std::string const& user)
    {
        browser.user = user;
        std::optional<bool> gate;
        NetworkData::facebook_login([&](bool signed_in) { gate = signed_in; });
        // Stops on the restart text as well, since a login that fails shows it without calling
        // back; the gate then stays empty and the result is false.
        EXPECT_TRUE(run_until(loop, [&] {
            return gate.has_value() || Assets::loading_text == "Please restart Vexamo";
        })) << browser.trouble();
        return gate.value_or(false);
    }
    bool load_player()
    {
        bool ready = false;
        GameState::initialize([&] { ready = true; });
        EXPECT_TRUE(run_until(loop, [&] { return ready || Assets::loading_text == "Please restart Vexamo"; }));
        return ready;
    }
};

}

TEST_F(LoginTest, ANewPlayerIsCreatedFromTheSocialProfile)
{
    ASSERT_TRUE(sign_in("100003")) << Assets::loading_text;
    ASSERT_TRUE(load_player());
    EXPECT_EQ(GameState::fb_id, "100003");
    EXPECT_EQ(store.get("data", "fb_id"), "100003");
    ASSERT_TRUE(store.get("data", "player_id"));
    EXPECT_EQ(GameState::me->id, *store.get("data", "player_id"));
    EXPECT_EQ(GameState::me->name, "Chika Mori");
    EXPECT_EQ(GameState::me->status, "pending") << "a new player makes the first avatar";

    // The graph replies come in alongside the login.
    ASSERT_TRUE(
        run_until(loop, [&] { return GameState::fb_permissions.contains("email") && GameState::fb_me.is_object(); }));
    EXPECT_EQ(GameState::fb_me["email"], "chika@example.test");
}

TEST_F(LoginTest, AnExistingPlayerIsFoundAndKeptForTheNextStart)
{
    // Creates the player on the server beforehand, so the sign-in has an id to find and a newly
    // made one would not match.
    auto existing = server.client().login("100001");
    ASSERT_TRUE(sign_in("100001"));
    EXPECT_EQ(store.get("data", "player_id"), existing.player_id);
    ASSERT_TRUE(load_player());
    EXPECT_EQ(GameState::me->id, existing.player_id);
    EXPECT_EQ(GameState::config_players.at("p1"), existing.player_id);
    // Friends who play and friends who can be invited arrive in separate replies; the size says
    // both are in.
    ASSERT_TRUE(run_until(loop, [&] { return GameState::fb_friend_list.size() == 3; }));
    EXPECT_EQ(GameState::fb_friend_list.at("100002")["installed"], true);
    EXPECT_EQ(GameState::fb_friend_list.at("100004")["installed"], false);
}

TEST_F(LoginTest, AFetchRefusedAfterTheLoginLogsInAgain)
{
    auto existing = server.client().login("100001");
    ASSERT_TRUE(sign_in("100001"));
    // The same player opens a session elsewhere, so the app's is no longer good.
    server.client().start_session(existing.player_id, existing.access_token);
    // Created after the sign-in, so the lookup line found below can only come from the second
    // login.
    vx::LogCapture log;
    ASSERT_TRUE(load_player());
    EXPECT_TRUE(log.contains("COMPLETE CALL [false]: player/get_player_data"));
    EXPECT_TRUE(log.contains("COMPLETE CALL [true]: player/check_player_exists")) << "the stored id was dropped";
    EXPECT_EQ(GameState::me->id, existing.player_id);
    EXPECT_EQ(store.get("data", "player_id"), existing.player_id);
    EXPECT_NE(Debug::load_result.find("Database: "), std::string::npos);
}
