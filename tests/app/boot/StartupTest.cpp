/*
 * Starts the app without a window against a back end run by the test, and follows it from its
 * settings to the sign-in button, through the sign-in and on to the main screen. The fixture
 * builds the services the app needs, hands them over as a Launch::Platform and keeps them for the
 * test to inspect. Launch::start returns before the boot is finished, so the tests turn the shared
 * main loop with run_until until a button or the drawers exist. Much of what they check is static
 * state, which is cleared around each test.
 */
#include "app/network/AppServices.h"
#include "platform/social/ConsentBrowser.h"
#include "platform/social/RunUntil.h"
#include "platform/store/TemporaryFolder.h"
#include "server/TestBackEnd.h"

#include "app/AppRoot.h"
#include "app/EmojiFrame.h"
#include "app/Launch.h"
#include "app/Startup.h"
#include "app/menu/Menu.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "platform/core/SystemClock.h"
#include "platform/device/StandInStoreService.h"
#include "platform/device/UnavailableAdvertService.h"
#include "platform/device/UnavailableRatingService.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/InterfaceReachability.h"
#include "platform/social/WebSocialService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/TreeSearch.h"
#include "platform/vector/PackRegistry.h"

#include <gtest/gtest.h>

namespace {

// The whole start of the app, headless, from the settings to the sign-in and the hand-over.
struct StartupTest : ::testing::Test {
    // Comes first because members below build their addresses from base_url(). Members are
    // constructed in this order and destroyed in reverse, so the server outlives the clients that
    // talk to it.
    TestBackEnd server;
    TemporaryFolder cache;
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
    vx::StandInStoreService app_store { http, store, server.base_url() + "store/" };
    vx::Settings settings = vx::Settings()
                                .with("server_url", server.base_url() + "game/")
                                .with("server_static_url", server.base_url() + "static/")
                                .with("screen_width", 360)
                                .with("screen_height", 640);

    // Cleaned before as well as after, so that a test neither inherits static state from an
    // earlier one nor leaves its own behind.
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    void clean()
    {
        AppServices::clean();
        vx::PackRegistry::reset();
    }
    Launch::Platform platform()
    {
        auto platform = AppServices::platform_of(*this);
        platform.cache_folder = cache.path();
        // The app's files come from the build tree, while the cache goes to this test's temporary
        // folder and starts apart from other runs.
        platform.app_folder = std::filesystem::path(VX_BINARY_DIR) / "src" / "main";
        return platform;
    }
    vx::GraphicsOptions screen() const
    {
        vx::GraphicsOptions options;
        // Width and height come from the same settings the app reads, so the stage and the
        // settings cannot disagree.
        options.width = settings.screen_width();
        options.height = settings.screen_height();
        options.headless = true;
        return options;
    }
};

TEST_F(StartupTest, StartsFromTheSettingsToTheSignInAndHandsOverAfterIt)
{
    device.description = "Windows 11 (simulated)";
    device.language = "ja";
    Launch launch(platform());
    auto& startup = launch.start(screen());
    // The loading picture is up before the stage runs a frame.
    ASSERT_TRUE(Startup::loading_screen);
    EXPECT_EQ(Common::SERVER_URL, settings.server_url());
    EXPECT_EQ(Common::SERVER_STATIC_URL, settings.server_static_url());
    EXPECT_EQ(startup.stage().stage_width(), 360);
    EXPECT_EQ(startup.stage().stage_height(), 640);

    auto& stage = startup.stage();
    // The button's presence in the tree marks the end of loading. If a minute passes without it,
    // the loading text is printed and tells which step the boot had reached.
    ASSERT_TRUE(run_until(
        loop, [&] { return vx::TreeSearch::find(stage, "login_facebook"); }, std::chrono::seconds(60)))
        << Assets::loading_text;
    EXPECT_EQ(Common::os, Common::WINDOWS);
    // The device reports "ja", but the app's own code for Japanese is "jp", and that is the form
    // it also stores for later.
    EXPECT_EQ(Locale::current_language, "jp");
    EXPECT_EQ(store.get("data", "language"), "jp");
    EXPECT_FALSE(Startup::loading_screen);
    EXPECT_NE(Debug::load_result.find("Stage: "), std::string::npos);
    // The pop-up layer stays above the boot screen.
    EXPECT_EQ(stage.children().back()->name(), "pop_ups");

    // Away and back: no frames meanwhile.
    stage.activation().deactivate();
    EXPECT_TRUE(stage.paused());
    stage.activation().activate();
    EXPECT_FALSE(stage.paused());

    // Emitting the button's signal starts the sign-in without a touch. The drawers are null until
    // the main screen is built, so they serve as the sign of the hand-over.
    Assets::btn_login_facebook->triggered.emit();
    ASSERT_TRUE(run_until(
        loop, [&] { return AppRoot::drawers != nullptr; }, std::chrono::seconds(60)))
        << Assets::loading_text << " " << browser.trouble();
    EXPECT_EQ(vx::TreeSearch::find(stage, "boot"), nullptr);
    // The frame spans the screen's width at the top.
    auto* frame = vx::TreeSearch::find(stage, "root/drawers/content/emoji_frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GameState::emoji_frame, frame);
    auto box = frame->bounds_in(stage);
    EXPECT_FLOAT_EQ(box.x, 0);
    EXPECT_FLOAT_EQ(box.y, 0);
    // The frame's canvas is 720 wide, so on this 360 wide stage it is shown at half size.
    EXPECT_FLOAT_EQ(box.width, 360);
    // The menu above it, in the same content.
    ASSERT_NE(Menu::instance(), nullptr);
    EXPECT_EQ(vx::TreeSearch::find(stage, "root/drawers/content/menu"), Menu::instance());
    for (auto timer : { "Initialize: ", "UI: ", "Total: " })
        EXPECT_NE(Debug::load_result.find(timer), std::string::npos) << timer;
}

TEST_F(StartupTest, APurchaseCutOffAfterTheStoreAnsweredIsPaidAtTheNextStart)
{
    // The store sold, and the app went before it told the game server.
    auto session = server.client().login("100001");
    // Filled by the callback once the store answers, which happens while the loop runs and not
    // inside purchase().
    std::optional<vx::StoreService::Purchase> sold;
    app_store.purchase("coins_500", session.player_id,
        [&](std::optional<vx::StoreService::Purchase> purchase, std::string const&) { sold = purchase; });
    ASSERT_TRUE(run_until(loop, [&] { return sold.has_value(); }));
    // The sale stays pending because nothing here has reported it to the game server yet.
    ASSERT_EQ(app_store.pending().size(), 1u);
    // Another player's purchase on the same device waits for them.
    app_store.purchase("coins_1200", "999", [](auto, std::string const&) {});
    ASSERT_TRUE(run_until(loop, [&] { return app_store.pending().size() == 2; }));

    Launch launch(platform());
    launch.start(screen());
    ASSERT_TRUE(run_until(
        loop, [&] { return Assets::btn_login_facebook != nullptr; }, std::chrono::seconds(60)))
        << Assets::loading_text;
    // The sign-in has to end at the same player who bought above, or the pending coins would not
    // be theirs to collect.
    Assets::btn_login_facebook->triggered.emit();
    ASSERT_TRUE(run_until(
        loop, [&] { return AppRoot::drawers != nullptr; }, std::chrono::seconds(60)))
        << Assets::loading_text << " " << browser.trouble();
    // Paid before the player was loaded: the balance shown has the coins from the start.
    EXPECT_EQ(GameState::me->zeny, 1050 + 500);
    // The menu keeps its own copy of the balance, so it is checked apart from the player's: 1050 +
    // 500 = 1550 in both.
    EXPECT_EQ(Menu::display.zeny, 1050 + 500);
    auto pending = app_store.pending();
    // The paid purchase has left the list, so a further start would not pay it again. The one for
    // "999" stays, as that player has not signed in.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.front().account, "999");
    // A fresh session asks the server itself, which shows that the coins were booked there and not
    // just added to the app's copy.
    auto again = server.client().start_session(session.player_id, session.access_token);
    EXPECT_EQ(
        server.client().signed_call(again, "player/get_player_data", {})["data"]["player_data"]["zeny"], 1050 + 500);
}

}
