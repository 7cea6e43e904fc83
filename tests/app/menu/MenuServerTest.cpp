/*
 * Takes purchases through the whole path and checks both ends: what the menu and GameState show,
 * and what the server reports or charges. SetUp creates one player and keeps the id and access
 * token, so a test can open further sessions beside the app's own. start_app builds the menu anew
 * each time it is called, which is how a test sees what survives a restart. Menu, ItemEmoji and
 * AppServices hold static state, so it is cleared around each test. A purchase is over when its
 * popup closes, and balances are read only after that.
 */
#include "MenuFixture.h"
#include "MenuServerFixture.h"
#include "platform/social/RunUntil.h"
#include "server/TestBackEnd.h"

#include "app/menu/BuyBar.h"
#include "app/menu/CoinShop.h"
#include "app/menu/ItemEmoji.h"
#include "app/menu/Menu.h"
#include "app/menu/Popup.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "app/util/Services.h"
#include "app/util/network/Network.h"
#include "app/util/network/NetworkData.h"
#include "platform/core/SystemClock.h"
#include "platform/device/UnavailableAdvertService.h"
#include "platform/device/UnavailableRatingService.h"
#include "platform/net/CurlTransport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/SimpleScrollBar.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/TreeSearch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// The menu against the whole back end on loopback, with the real HTTP client: what is bought
// is taken from the balance on the server, and is still owned when the app starts again.
struct MenuServerTest : MenuServerFixture {

    void SetUp() override
    {
        // Clearing comes before installing, because a clean afterwards would drop the services
        // just installed.
        AppServices::clean();
        Menu::reset();
        AppServices::install(*this);
        Common::SERVER_URL = server.base_url() + "game/";
        Common::os = Common::WINDOWS;
        Locale::initialize();
        stage.add_child(layer);
        Dialog::create(*layer, WIDTH, HEIGHT);
        std::ifstream in(server.files().content() / "config_stream" / "emoji");
        Assets::build_emoji_list(nlohmann::json::parse(in));
        pictures = MenuFixture::plain_pictures();
        auto session = server.client().login("100001", "male");
        player_id = session.player_id;
        // A player who has made the first avatar, so the menu opens on the emoji tab.
        auto made = server.client().make_avatar(
            session, { Common::DEFAULT_MALE_EQUIP.begin(), Common::DEFAULT_MALE_EQUIP.end() });
        ASSERT_EQ(made["status"], true) << made.dump();
        access_token = session.access_token;
    }
    void TearDown() override
    {
        // A test that stopped before opening a menu has no drawers to detach.
        if (drawers)
            drawers->remove_from_parent();
        Menu::reset();
        ItemEmoji::reset();
        AppServices::clean();
    }

    // What the app does from the sign-in on: the session, the own player, the menu.
    void start_app()
    {
        // Closing first makes this a restart when a menu is already open, so a test may call it
        // twice.
        close_menu();
        open_menu();
        // A failed ASSERT inside open_menu returns only from open_menu, so the failure has to be
        // looked for here before the menu is used.
        if (HasFatalFailure())
            return;
        frames(2);
        Dialog::close();
    }
    void buy(std::string const& id)
    {
        // The frames after this tap let the buy bar rise into reach. The popup closes on a refusal
        // as well as on a sale, so the caller has to check which it was. The last 70 frames give
        // the balance label time to finish counting.
        tap("emoji_list/" + id);
        frames(20);
        tap("group_buy/buy");
        ASSERT_TRUE(run_until(loop, [] { return !Popup::is_shown(); }));
        frames(70);
    }
    bool price_shown(std::string const& id)
    {
        // The lookup yields null for a cell outside the grid on show, so the tab with this emoji
        // must be selected first.
        return vx::TreeSearch::find(stage, "emoji_list/" + id + "/price")->visible();
    }
};

}

TEST_F(MenuServerTest, ABoughtEmojiIsPaidOnTheServerAndStaysBought)
{
    // Down to exactly the price of emoji 12 (300) with wardrobe items, before the app starts.
    auto session = server.client().start_session(player_id, access_token);
    // These sales go straight to the server while no app runs, so the 300 found after start_app
    // can only come from the server's balance.
    for (std::int64_t item : { 20001, 10059, 20007 }) {
        auto reply = server.client().signed_call(session, "player_wardrobe/buy_wardrobe",
            { { "equip_id", item }, { "unequip", vx::Amf3Value::Array {} }, { "isPlayer", 1 } });
        ASSERT_EQ(reply["status"], true) << reply.dump();
    }
    start_app();
    ASSERT_EQ(GameState::me->zeny, 300);

    tap("tab_emoji/2");
    buy("12");
    EXPECT_EQ(GameState::me->zeny, 0);
    EXPECT_EQ(Menu::btn_zeny->label(), "0");
    EXPECT_EQ(GameState::prev_emoji, "12");
    EXPECT_FALSE(price_shown("12"));

    // The app believes it has the coins; the server knows better and takes nothing.
    GameState::me->zeny = 2000;
    tap("tab_emoji/3");
    buy("13");
    // The refusal leaves even the false local balance alone, and the trial falls back from 13 to
    // the applied 12.
    EXPECT_EQ(GameState::me->zeny, 2000);
    EXPECT_EQ(GameState::prev_emoji, "12");
    EXPECT_EQ(GameState::curr_emoji, "12");
    EXPECT_TRUE(price_shown("13"));

    // The restart replaces the invented 2000 with the server's 0, and the owned list holds 12
    // alone, so the refused 13 was not granted either.
    start_app();
    EXPECT_EQ(GameState::me->zeny, 0) << "the server's balance";
    EXPECT_EQ(GameState::me->emoji, (std::vector<std::int64_t> { 12 }));
    tap("tab_emoji/2");
    EXPECT_FALSE(price_shown("12")) << "still owned after a new start";
}

TEST_F(MenuServerTest, ACoinPackFromTheShopPaysItsCoinsOnTheServerAndOnScreen)
{
    std::ifstream in(server.files().content() / "config_stream" / "coin_pack");
    Assets::build_coin_pack_list(nlohmann::json::parse(in));
    start_app();
    auto before = GameState::me->zeny;

    tap("btn_zeny");
    ASSERT_TRUE(CoinShop::is_shown());
    // Cancel on the confirmation buys nothing.
    tap("coin_shop/coins_1200");
    ASSERT_NE(vx::TreeSearch::find(stage, "coin_confirm/message"), nullptr);
    tap("coin_confirm/cancel");
    EXPECT_EQ(vx::TreeSearch::find(stage, "coin_confirm"), nullptr);

    tap("coin_shop/coins_1200");
    tap("coin_confirm/buy");
    ASSERT_TRUE(run_until(loop, [] { return !Popup::is_shown(); }));
    frames(70);
    EXPECT_EQ(GameState::me->zeny, before + 1200);
    EXPECT_EQ(Menu::btn_zeny->label(), std::to_string(before + 1200));
    EXPECT_NE(Dialog::content().find("1200"), std::string::npos) << Dialog::content();
    EXPECT_TRUE(app_store.pending().empty());
    // A fresh session asks the server itself, so the sum is proved there and not just in the app's
    // own count.
    auto session = server.client().start_session(player_id, access_token);
    EXPECT_EQ(server.client().signed_call(session, "player/get_player_data", {})["data"]["player_data"]["zeny"],
        before + 1200);
}

TEST_F(MenuServerTest, AStoreOutOfReachSellsNothingAndSaysSo)
{
    std::ifstream in(server.files().content() / "config_stream" / "coin_pack");
    Assets::build_coin_pack_list(nlohmann::json::parse(in));
    // This store service shares the fixture's client and storage but has an address where no store
    // is expected to answer. It is set before the app starts, so the menu sells through it from
    // the beginning.
    vx::StandInStoreService closed { http, store, "http://127.0.0.1:9/store/" };
    Services::set_app_store(closed);
    start_app();
    auto before = GameState::me->zeny;

    tap("btn_zeny");
    tap("coin_shop/coins_500");
    tap("coin_confirm/buy");
    ASSERT_TRUE(run_until(loop, [] { return !Popup::is_shown(); }));
    frames(70);
    EXPECT_EQ(GameState::me->zeny, before);
    EXPECT_EQ(Menu::btn_zeny->label(), std::to_string(before));
    EXPECT_EQ(Dialog::content(), "The store did not complete the purchase.");
    // Nothing may stay pending, or a purchase that failed on screen could still be paid out later.
    EXPECT_TRUE(closed.pending().empty());
}
