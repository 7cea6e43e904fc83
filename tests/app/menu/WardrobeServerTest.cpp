/*
 * Drives the menu's wardrobe tab end to end: taps and animation frames go in, a real server on
 * loopback answers, and the checks read the display tree together with the player objects in
 * GameState. The fixture resets the global menu, service and pack state around the tests, and its
 * helpers sign in, switch the category, wait for an answer and look up grid cells. A try-on shows
 * in the "preview" preset and what is worn in "casual", so many tests compare the two. Server-side
 * preparation comes before start_app, and a second start_app in a test shows what the server
 * itself has kept.
 */
#include "MenuFixture.h"
#include "MenuServerFixture.h"
#include "SampleContent.h"
#include "platform/social/RunUntil.h"
#include "server/TestBackEnd.h"

#include "app/menu/ItemEquip.h"
#include "app/menu/Menu.h"
#include "app/menu/MenuEquipTab.h"
#include "app/menu/Popup.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/Equip.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "app/util/Services.h"
#include "app/util/network/Network.h"
#include "platform/core/SystemClock.h"
#include "platform/device/UnavailableAdvertService.h"
#include "platform/device/UnavailableRatingService.h"
#include "platform/gfx/Image.h"
#include "platform/net/CurlTransport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollContainer.h"
#include "platform/ui/SimpleScrollBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/TreeSearch.h"
#include "platform/vector/Pack.h"
#include "platform/vector/PackRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// The wardrobe against the whole back end on loopback, both selling and drawing the sample
// content's catalogue: the user starts with 1050 coins and the male defaults hair 10163,
// eyebrows 10084, eyes 10057, mouth 10080, top 10180, bottom 10181.
struct WardrobeServerTest : MenuServerFixture {

    // The menu, the services and the pack registry are global, so they are reset before this test
    // installs its own. The avatar is made on the server here, ahead of start_app, so the menu
    // opens for a player who already has an outfit.
    void SetUp() override
    {
        AppServices::clean();
        Menu::reset();
        vx::PackRegistry::reset();
        AppServices::install(*this);
        Common::SERVER_URL = server.base_url() + "game/";
        Common::os = Common::WINDOWS;
        Locale::initialize();
        stage.add_child(layer);
        Dialog::create(*layer, WIDTH, HEIGHT);
        SampleContent::load();
        // The server is handed the same catalogue bytes as the sample content holds, so prices and
        // ids agree on both sides.
        auto catalogue = SampleContent::read(SampleContent::folder() / "config_stream" / "equip");
        server.files().write("config_stream/equip", std::string(catalogue.begin(), catalogue.end()));
        pictures = MenuFixture::plain_pictures();
        auto session = server.client().login("100001", "male");
        player_id = session.player_id;
        access_token = session.access_token;
        // A player who has made the first avatar: the wardrobe is met outside the creation.
        auto made = server.client().make_avatar(
            session, { Common::DEFAULT_MALE_EQUIP.begin(), Common::DEFAULT_MALE_EQUIP.end() });
        // A fatal failure in SetUp makes gtest skip the test body, while TearDown still runs.
        ASSERT_EQ(made["status"], true) << made.dump();
    }
    void TearDown() override
    {
        // The drawers are taken off the stage before the menu state behind them is reset; the
        // check covers a run in which they were never made.
        if (drawers)
            drawers->remove_from_parent();
        Menu::reset();
        AppServices::clean();
        vx::PackRegistry::reset();
    }

    // What the app does from the sign-in on: the session, the own player, the menu, out of the
    // welcome screen.
    void start_app()
    {
        // Closing first lets a test call this again as a restart of the app: local changes are
        // dropped and the player is read back from the server. Tests fetch GameState::me afresh
        // afterwards instead of using a reference taken before.
        close_menu();
        open_menu();
        // An ASSERT that fails inside open_menu leaves only that function, so the failure has to
        // be asked for here before the menu is touched.
        if (HasFatalFailure())
            return;
        frames(2);
        Dialog::close();
        Menu::exit_welcome_mode();
        // Past the welcome strip's slide off the tab bar.
        frames(30);
    }
    // The user edits the own character, as the editing flow sets it up.
    void edit_own_character()
    {
        Menu::bEditMode = true;
        // The slot "pe" points at the user's own id, so what is done to the edited character shows
        // up in GameState::me.
        GameState::config_players["pe"] = player_id;
        Menu::current_selected_player = "pe";
        Menu::current_selected_player_id = player_id;
        // The gender button is disabled outside the editor, as the first test checks, so it is
        // enabled by hand here.
        Menu::btn_gender->set_enabled(true);
        Menu::tab_bot->set_selected_index(Menu::TAB_EQUIP);
        Menu::set_equip_collection(Menu::collection_edit);
        frames(2);
    }
    // A friend who plays, placed in "p2" of a two-person emoji and selected.
    PlayerConfig& select_friend()
    {
        // A friend who has made an avatar.
        auto session = server.client().login("100002", "female");
        auto made = server.client().make_avatar(session, { 10057, 10080, 10084, 10090, 10182, 10183 }, 2);
        EXPECT_EQ(made["status"], true) << made.dump();
        bool found = false;
        // The configuration arrives through a callback, so the loop is run until the flag is set;
        // only then can "p2" be looked up below.
        GameState::get_player_config("100002", "p2", [&] { found = true; });
        EXPECT_TRUE(run_until(loop, [&] { return found; }));
        // The loop has no break, so the last emoji in the list with an avatar_count of 1 is the
        // one that stays chosen.
        for (auto const& [id, emoji] : Assets::emoji_list)
            if (emoji.avatar_count == 1)
                GameState::curr_emoji = GameState::prev_emoji = id;
        Menu::current_selected_player = "p2";
        Menu::current_selected_player_id = GameState::config_players.at("p2");
        Menu::set_equip_collection(Menu::collection_friend);
        Menu::tab_bot->set_selected_index(Menu::TAB_EQUIP);
        frames(2);
        // Callers keep this reference across a purchase and read the friend's new outfit through
        // it.
        return *GameState::player_at("p2");
    }
    // Scrolls the strip to the category's tab, as a finger would, and taps it.
    void category(std::string const& name)
    {
        // A tab takes 0.15 of the screen width, so the tab's index gives the scroll position. In
        // the user's own collection "top" has index 6, which scrolls the strip by 0.9 of WIDTH. A
        // name that is not in the collection gives the item count, one past the last tab.
        auto const& items = Menu::tab_equip->items();
        auto at = std::find(items.begin(), items.end(), name) - items.begin();
        Menu::tab_equip_container->set_scroll_position(static_cast<float>(at) * WIDTH * 0.15f);
        frames(1);
        tap("tab_equip/" + name);
        frames(1);
    }
    // Taps Buy (or anything that calls the server) and waits for the answer and the slides.
    void answer(std::string_view path)
    {
        // The popup stands for a call in progress. The wait relies on the tap raising it at once:
        // if it were not up yet, the condition would hold immediately and the test would go on
        // before the answer. The popup going away does not mean success, since a refused purchase
        // also ends here. The 70 frames let the buy bar finish its slide.
        tap(path);
        ASSERT_TRUE(run_until(loop, [] { return !Popup::is_shown(); }));
        frames(70);
    }
    // Returns the ids in grid order. Clothes appear as a bare number and skins as "skin 3", so the
    // two cannot be confused; an item of another kind is left out.
    std::vector<std::string> grid_ids() const
    {
        std::vector<std::string> ids;
        for (auto const& item : Menu::equip_list->items())
            if (auto const* equip = item.get<Equip>())
                ids.push_back(std::to_string(equip->id));
            else if (auto const* skin = item.get<ItemEquip::Skin>())
                ids.push_back("skin " + std::to_string(skin->id));
        return ids;
    }
    // Throws when the cell or its part is missing, so a reference can be returned and gtest
    // reports the test as failed. Skin cells are found by the bare number, such as "3", without
    // the prefix that grid_ids adds.
    vx::DisplayObject& cell_part(std::string const& id, std::string const& part)
    {
        auto* found = vx::TreeSearch::find(stage, "equip_list/" + id + "/" + part);
        if (!found)
            throw std::runtime_error("no " + part + " in cell " + id);
        return *found;
    }
    // Gives the id worn in a slot, or 0 when the outfit has no entry for it, so a check against 0
    // means that nothing is worn there.
    static std::int64_t worn(PlayerConfig const& player, std::string const& type, std::string const& preset = "casual")
    {
        auto const& outfit = player.presets.at(preset);
        auto it = outfit.find(type);
        return it == outfit.end() ? 0 : it->second;
    }
    // The lowered bar sits at the bottom edge of the screen, and one unit of tolerance absorbs
    // rounding. The answer depends on how far the slide has come, so tests run frames before
    // asking.
    bool bar_raised() const { return Menu::group_buy->y() < HEIGHT - 1; }
    vx::DisplayObject& find(std::string_view path)
    {
        auto* found = vx::TreeSearch::find(stage, path);
        if (!found)
            throw std::runtime_error("nothing named " + std::string(path));
        return *found;
    }
    vx::DisplayObject& whose_band() { return find("panel_equip/whose"); }
    // Buys directly at the server, without the app knowing, so it is called before start_app. The
    // items end up owned but not worn: after buying hair 10003 this way the player still has 10163
    // on. Item 10073 costs 700, which takes the balance from 1050 to 350.
    void spend_on_server(std::initializer_list<std::int64_t> items)
    {
        auto session = server.client().start_session(player_id, access_token);
        for (std::int64_t item : items) {
            auto reply = server.client().signed_call(session, "player_wardrobe/buy_wardrobe",
                { { "equip_id", item }, { "unequip", vx::Amf3Value::Array {} }, { "isPlayer", 0 } });
            ASSERT_EQ(reply["status"], true) << reply.dump();
        }
    }
};

}

TEST_F(WardrobeServerTest, TheGridListsTheCategoryForTheGenderSortedByPrice)
{
    start_app();
    tap("tab_bot/equip");
    EXPECT_TRUE(Menu::content.at("equip")->visible());
    EXPECT_FALSE(Menu::btn_gender->enabled()) << "the gender changes only in the editor";
    auto prices = [&] {
        std::vector<std::int64_t> shown;
        // The item is dereferenced without a check, so this works only while the grid shows
        // clothes and no skins.
        for (auto const& item : Menu::equip_list->items())
            shown.push_back(item.get<Equip>()->zeny);
        return shown;
    };
    auto shown = prices();
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    auto ids = grid_ids();
    // The grid is ordered by price, so the ids are sorted before they are compared as a set. The
    // grid order is read again below, where the position of a cell matters.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string> { "10002", "10003", "10004", "10005", "10006", "10007", "10163" }))
        << "male and unisex hair only";
    // The fourth column has no right divider, so its marks take the whole cell.
    auto order = grid_ids();
    // Four columns share the width and one unit goes to the divider. Indexes 0 and 2 are cells
    // with a divider on their right, 3 is the last column and 4 starts the second row.
    float side = WIDTH / 4 - 1;
    auto mark_width
        = [&](std::size_t index) { return dynamic_cast<vx::Image&>(cell_part(order.at(index), "selected")).width(); };
    EXPECT_FLOAT_EQ(mark_width(3), side);
    for (std::size_t index : { 0u, 2u, 4u })
        EXPECT_FLOAT_EQ(mark_width(index), side * 0.98f) << index;
    category("eyebrows");
    ids = grid_ids();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string> { "10023", "10024", "10084" })) << "not the ones off sale";

    category("top");
    frames(1);
    EXPECT_TRUE(cell_part("10180", "selected").visible()) << "the worn top has the worn mark";
    EXPECT_FALSE(cell_part("10180", "price").visible()) << "owned";
    EXPECT_TRUE(cell_part("10068", "price").visible());
    EXPECT_FALSE(cell_part("10068", "selected").visible());
}

TEST_F(WardrobeServerTest, TryingOnAndBuyingForTheUser)
{
    start_app();
    auto& me = *GameState::me;
    ASSERT_EQ(me.zeny, 1050);
    tap("tab_bot/equip");
    tap("equip_list/10003");
    frames(20);
    EXPECT_EQ(worn(me, "hair", "preview"), 10003) << "tried on";
    EXPECT_EQ(worn(me, "hair"), 10163) << "not worn yet";
    EXPECT_TRUE(bar_raised());
    EXPECT_EQ(Menu::btn_buy->label(), "150");
    EXPECT_TRUE(cell_part("10003", "current").visible()) << "the trial mark";

    // Another item moves the try-on; the bar comes back with its price.
    tap("equip_list/10004");
    // Twice the frames of the first try-on, because the bar goes down and then up again with the
    // new price.
    frames(40);
    EXPECT_EQ(worn(me, "hair", "preview"), 10004);
    EXPECT_EQ(Menu::btn_buy->label(), "300");
    EXPECT_FALSE(cell_part("10003", "current").visible());

    tap("equip_list/10003");
    frames(40);
    answer("group_buy/buy");
    // 1050 coins less the 150 of hair 10003. The purchase also puts the hair on, and the preview
    // then equals the worn outfit again.
    EXPECT_EQ(me.zeny, 900);
    EXPECT_EQ(worn(me, "hair"), 10003);
    EXPECT_EQ(me.presets.at("preview"), me.presets.at("casual"));
    EXPECT_TRUE(me.inventory.contains(10003));
    EXPECT_FALSE(bar_raised());
    EXPECT_FALSE(cell_part("10003", "price").visible()) << "owned now";
    EXPECT_TRUE(cell_part("10003", "selected").visible());
    EXPECT_FALSE(cell_part("10163", "selected").visible());
    EXPECT_EQ(Menu::equip_list->selected_index(), -1);

    start_app();
    EXPECT_EQ(GameState::me->zeny, 900) << "the server's balance";
    EXPECT_EQ(worn(*GameState::me, "hair"), 10003) << "the server wears it, the old hair came off";
}

TEST_F(WardrobeServerTest, BuyingForAFriendLeavesTheUsersOutfitAlone)
{
    start_app();
    auto& me = *GameState::me;
    EXPECT_FALSE(whose_band().visible()) << "the user's own avatar needs no name";
    auto& friend_ = select_friend();
    EXPECT_EQ(Menu::tab_equip->items(), Menu::collection_friend);
    EXPECT_TRUE(whose_band().visible());
    EXPECT_EQ(dynamic_cast<vx::Label&>(find("panel_equip/whose/text")).text(), "Dressing " + friend_.portal_name);
    ASSERT_EQ(friend_.gender, 1);
    ASSERT_EQ(worn(friend_, "top-inner"), 10182);

    // No category is chosen first, so 10068 has to be in the grid that the friend's collection
    // opens with.
    tap("equip_list/10068");
    frames(20);
    EXPECT_EQ(worn(friend_, "top-inner", "preview"), 10068);
    EXPECT_EQ(worn(me, "top-inner", "preview"), 10180);
    answer("group_buy/buy");
    // The user pays the 150 coins although the friend gets dressed; the two presets of the user
    // keep top 10180 throughout.
    EXPECT_EQ(me.zeny, 900);
    EXPECT_EQ(worn(friend_, "top-inner"), 10068) << "the friend wears it";
    EXPECT_EQ(worn(me, "top-inner"), 10180);
    ASSERT_TRUE(me.inventory.contains(10068)) << "the user owns it";
    EXPECT_EQ(*friend_.inventory.find(10068), *me.inventory.find(10068)) << "lent to the friend";

    start_app();
    EXPECT_EQ(GameState::me->zeny, 900);
    EXPECT_TRUE(GameState::me->inventory.contains(10068));
    EXPECT_EQ(worn(*GameState::me, "top-inner"), 10180) << "bought for the friend, not worn by the user";
}

TEST_F(WardrobeServerTest, BuyingWithExactlyTheBalanceAndPricesColouredByIt)
{
    spend_on_server({ 10073 });
    start_app();
    ASSERT_EQ(GameState::me->zeny, 350);
    tap("tab_bot/equip");
    category("top");
    frames(1);
    auto colour
        = [&](std::string const& id) { return dynamic_cast<vx::Label&>(cell_part(id, "price/text")).style().color; };
    // Item 10064 costs exactly the 350 coins that are left, so a price equal to the balance counts
    // as covered. Buying it brings the balance to 0, and then even the 150 of item 10068 is too
    // much.
    EXPECT_EQ(colour("10064"), ItemEquip::PRICE_COVERED);
    EXPECT_EQ(colour("10065"), ItemEquip::PRICE_SHORT);

    tap("equip_list/10064");
    frames(20);
    answer("group_buy/buy");
    EXPECT_EQ(GameState::me->zeny, 0);
    EXPECT_EQ(worn(*GameState::me, "top-inner"), 10064);
    EXPECT_EQ(colour("10068"), ItemEquip::PRICE_SHORT) << "redrawn for the new balance";

    // Short of coins: nothing is sent, the try-on ends and the user hears what is missing.
    tap("equip_list/10068");
    frames(20);
    tap("group_buy/buy");
    EXPECT_FALSE(Popup::is_shown()) << "nothing sent";
    // The pointer form of the cast yields null both when the dialog is missing and when the part
    // is not a label, so the ASSERT below catches either case.
    auto const* question = dynamic_cast<vx::Label*>(vx::TreeSearch::find(stage, "dialog_confirm/message"));
    ASSERT_NE(question, nullptr);
    // With a balance of 0 the missing amount is the whole price, so the catalogue's price can
    // stand in the expected text.
    EXPECT_EQ(
        question->text(), "You need " + std::to_string(Assets::eq_list.find(10068)->zeny) + " more coins to buy this.");
    frames(40);
    // The preview falls back to the top that was just bought, not to the one from before the
    // purchase.
    EXPECT_EQ(worn(*GameState::me, "top-inner", "preview"), 10064);
    EXPECT_FALSE(bar_raised());
    EXPECT_EQ(Menu::equip_list->selected_index(), -1);
}

TEST_F(WardrobeServerTest, AFailedBuyLeavesOutfitAndCoinsAsTheyWere)
{
    spend_on_server({ 10073 });
    start_app();
    auto& me = *GameState::me;
    // The app believes it has the coins; the server knows better and sells nothing.
    me.zeny = 5000;
    // This is a copy, not a reference, so it keeps the outfit from before the try-on. Comparing
    // whole outfits also proves that the top which the suit displaced is back in the preview.
    auto outfit = me.presets.at("casual");
    tap("tab_bot/equip");
    category("diving");
    tap("equip_list/10113");
    frames(20);
    EXPECT_EQ(worn(me, "divingsuit", "preview"), 10113);
    EXPECT_EQ(worn(me, "top-inner", "preview"), 0) << "the suit takes the top off the preview";
    answer("group_buy/buy");
    EXPECT_EQ(me.zeny, 5000);
    EXPECT_EQ(me.presets.at("casual"), outfit);
    EXPECT_EQ(me.presets.at("preview"), outfit);
    EXPECT_FALSE(me.inventory.contains(10113));
    EXPECT_FALSE(bar_raised());
    EXPECT_TRUE(cell_part("10113", "price").visible());
    EXPECT_FALSE(cell_part("10113", "current").visible());
}

TEST_F(WardrobeServerTest, ASecondTapOnTheTriedOnItemWithdrawsIt)
{
    start_app();
    auto& me = *GameState::me;
    tap("tab_bot/equip");
    tap("equip_list/10004");
    frames(20);
    ASSERT_EQ(worn(me, "hair", "preview"), 10004);
    tap("equip_list/10004");
    frames(40);
    // Withdrawing puts the preview back to the hair worn in "casual", here 10163.
    EXPECT_EQ(worn(me, "hair", "preview"), 10163);
    EXPECT_FALSE(bar_raised());
    EXPECT_EQ(Menu::equip_list->selected_index(), -1);
    EXPECT_FALSE(cell_part("10004", "current").visible());

    // And a third tap tries it on again.
    tap("equip_list/10004");
    frames(20);
    EXPECT_EQ(worn(me, "hair", "preview"), 10004);
    EXPECT_TRUE(bar_raised());
}

TEST_F(WardrobeServerTest, OutsideTheEditorWearingChangesOnlyThisDevice)
{
    // Owning 10003 beforehand means that a tap wears it without the buy bar, and two frames are
    // enough because there is no slide or answer to wait for.
    spend_on_server({ 10003 });
    start_app();
    auto& me = *GameState::me;
    tap("tab_bot/equip");
    tap("equip_list/10163");
    frames(2);
    EXPECT_EQ(worn(me, "hair"), 10163) << "worn hair cannot be taken off";
    EXPECT_EQ(Menu::equip_list->selected_index(), -1) << "the cell lets go of its selection";
    EXPECT_TRUE(cell_part("10163", "selected").visible());

    tap("equip_list/10003");
    frames(2);
    EXPECT_EQ(worn(me, "hair"), 10003) << "an owned hair is worn at once";
    EXPECT_FALSE(cell_part("10163", "selected").visible());
    EXPECT_TRUE(cell_part("10003", "selected").visible());

    category("top");
    tap("equip_list/10180");
    frames(2);
    // Hair can only be swapped, while a top can be taken off and leaves its slot empty.
    EXPECT_EQ(worn(me, "top-inner"), 0) << "a worn top comes off";
    tap("equip_list/10180");
    frames(2);
    EXPECT_EQ(worn(me, "top-inner"), 10180) << "a second tap wears it again";

    start_app();
    EXPECT_EQ(worn(*GameState::me, "hair"), 10163) << "the server was not told";
}

TEST_F(WardrobeServerTest, TheEditorSendsWearingTakingOffSkinAndGender)
{
    spend_on_server({ 10003 });
    start_app();
    edit_own_character();
    EXPECT_EQ(Menu::tab_equip->items(), Menu::collection_edit);
    EXPECT_EQ(grid_ids(), (std::vector<std::string> { "skin 1", "skin 2", "skin 3", "skin 4", "skin 5" }));

    // In the editor a choice goes to the server, so the test waits for the answer instead of
    // merely running frames.
    answer("equip_list/3");
    EXPECT_EQ(GameState::me->skin, 3);
    EXPECT_TRUE(cell_part("3", "selected").visible());
    EXPECT_FALSE(cell_part("1", "selected").visible());
    tap("equip_list/3");
    // Checked straight after the tap with no frames between, since a call would have raised the
    // popup by now.
    EXPECT_FALSE(Popup::is_shown()) << "a second tap on the chosen skin does nothing";

    // A try-on in the editor marks the edit area; Cancel takes the mark away.
    category("hair");
    tap("equip_list/10004");
    frames(20);
    EXPECT_TRUE(Menu::edit_watermark->visible());
    tap("group_buy/cancel");
    frames(30);
    EXPECT_FALSE(Menu::edit_watermark->visible());

    category("hair");
    tap("equip_list/10163");
    EXPECT_FALSE(Popup::is_shown()) << "the worn hair stays, nothing to send";
    answer("equip_list/10003");
    EXPECT_EQ(worn(*GameState::me, "hair"), 10003);
    category("top");
    // The top is the one being worn, so this tap takes it off, and the editor sends that as well.
    answer("equip_list/10180");
    EXPECT_EQ(worn(*GameState::me, "top-inner"), 0);

    start_app();
    EXPECT_EQ(GameState::me->skin, 3);
    EXPECT_EQ(worn(*GameState::me, "hair"), 10003);
    EXPECT_EQ(worn(*GameState::me, "top-inner"), 0) << "taken off on the server too";

    edit_own_character();
    answer("btn_gender");
    auto& me = *GameState::me;
    EXPECT_EQ(me.gender, 1);
    EXPECT_EQ(worn(me, "top-inner"), 10182) << "the outfit came back from the server";
    EXPECT_EQ(worn(me, "bot-inner"), 0) << "the male trousers came off";
    // Five is the number of skins, the category with which the editor's collection opens.
    EXPECT_EQ(Menu::equip_list->items().size(), 5u) << "the grid was refilled";
    category("eyebrows");
    auto ids = grid_ids();
    std::sort(ids.begin(), ids.end());
    // Eyebrows 10084 are listed for both genders, while 10023 and 10024 from the male list have
    // given way to 10025.
    EXPECT_EQ(ids, (std::vector<std::string> { "10025", "10084" }));
    start_app();
    EXPECT_EQ(GameState::me->gender, 1);
}

TEST_F(WardrobeServerTest, WhatTheEditingFlowAsksOfTheWardrobe)
{
    start_app();
    tap("tab_bot/equip");
    category("top");
    // The result tells whether the collection changed. Putting the current one returns false and
    // keeps the chosen category, while a different one returns true and goes back to the first tab
    // with the strip at its start.
    EXPECT_FALSE(MenuEquipTab::put_collection(Menu::collection_me)) << "already there";
    EXPECT_EQ(Menu::tab_equip->selected_index(), 6);
    EXPECT_TRUE(MenuEquipTab::put_collection(Menu::collection_friend));
    EXPECT_EQ(Menu::tab_equip->selected_index(), 0);
    EXPECT_EQ(Menu::tab_equip_container->scroll_position(), 0);
    category("diving");
    // Goes back to the first tab without changing the collection; "diving" is chosen beforehand so
    // that there is a selection to undo.
    MenuEquipTab::select_first_category();
    frames(1);
    EXPECT_EQ(Menu::tab_equip->selected_index(), 0);
    EXPECT_EQ(Menu::tab_equip_container->scroll_position(), 0);

    auto& panel = *Menu::content.at("equip");
    float y = panel.y();
    float height = Menu::equip_list->explicit_height();
    MenuEquipTab::make_room(true);
    // The room is 50 units on a screen 720 wide and scales with the width. The panel moves down by
    // as much as the list gets shorter, so the list's lower edge stays where it was, and
    // make_room(false) restores both values.
    float room = 50 * WIDTH / 720;
    EXPECT_FLOAT_EQ(panel.y(), y + room);
    EXPECT_FLOAT_EQ(Menu::equip_list->explicit_height(), height - room);
    MenuEquipTab::make_room(false);
    EXPECT_FLOAT_EQ(panel.y(), y);
    EXPECT_FLOAT_EQ(Menu::equip_list->explicit_height(), height);

    MenuEquipTab::enable_gender(true);
    EXPECT_TRUE(Menu::btn_gender->enabled());
}

TEST_F(WardrobeServerTest, TheCreationListsOnlyEntryItemsAndAllAreFree)
{
    start_app();
    Menu::bCreateMode = true;
    GameState::config_players["pe"] = player_id;
    Menu::current_selected_player = "pe";
    Menu::tab_bot->set_selected_index(Menu::TAB_EQUIP);
    Menu::set_equip_collection(Menu::collection_create);
    category("hair");
    frames(1);
    auto ids = grid_ids();
    EXPECT_NE(std::find(ids.begin(), ids.end(), "10004"), ids.end());
    // The same hair costs 300 in the ordinary wardrobe. In creation it has no price, and a tap
    // puts it straight into the worn outfit.
    EXPECT_FALSE(cell_part("10004", "price").visible());
    tap("equip_list/10004");
    frames(2);
    EXPECT_FALSE(Popup::is_shown());
    EXPECT_EQ(worn(*GameState::me, "hair"), 10004) << "worn on tap";
    category("skin");
    tap("equip_list/4");
    EXPECT_FALSE(Popup::is_shown()) << "the creation sends the skin when it is done";
    EXPECT_EQ(GameState::me->skin, 4);

    // A collection can be any list of categories; this one has a single tab, so its grid shows at
    // once without a tap on the strip.
    Menu::set_equip_collection({ "accessories" });
    frames(1);
    ids = grid_ids();
    for (auto const* id : { "10046", "10054", "10038", "10124", "10129" })
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << id << " needs a level";
    // Without this check an empty grid would satisfy all the counts of zero above.
    EXPECT_FALSE(ids.empty());
}

TEST_F(WardrobeServerTest, ComingBackToTheWardrobeStartsAtTheFirstCategory)
{
    start_app();
    tap("tab_bot/equip");
    category("top");
    auto& strip = *Menu::tab_equip_container;
    strip.set_scroll_position(strip.max_scroll_position());
    // Makes sure that the strip is longer than its box and has really moved; otherwise the check
    // for 0 after the tab change would prove nothing.
    ASSERT_GT(strip.scroll_position(), 0);
    tap("tab_bot/emoji");
    EXPECT_EQ(strip.scroll_position(), 0) << "a tab change scrolls the strip back to its start";
    tap("tab_bot/equip");
    EXPECT_EQ(Menu::tab_equip->selected_index(), 0);
    auto ids = grid_ids();
    EXPECT_NE(std::find(ids.begin(), ids.end(), "10163"), ids.end()) << "the hair again";
}

TEST_F(WardrobeServerTest, TheStripCoastsAfterAFlickOnlyAndStopsAfterASlowRelease)
{
    start_app();
    tap("tab_bot/equip");
    auto& strip = *Menu::tab_equip_container;
    auto box = strip.bounds_in(stage);
    float y = box.y + box.height / 2;
    // The finger starts 10 units inside the right edge and crosses nearly the whole strip in four
    // sixtieths of a second. The slow drag below covers a slightly shorter way in a hundred
    // sixtieths, less than a twenty-fifth of the speed.
    touches.drag({ box.x + box.width - 10, y }, { box.x + 60, y }, 4, 4.0 / 60);
    EXPECT_TRUE(strip.coasting()) << "a flick";
    // Lets the coasting run out before the strip is put back, so that the second drag starts from
    // rest.
    frames(120);
    strip.scroll_to_start();
    touches.drag({ box.x + box.width - 10, y }, { box.x + 100, y }, 100, 100.0 / 60);
    EXPECT_FALSE(strip.coasting()) << "a slow release stops where it is";
    // The slow drag must still have moved the strip, otherwise the lack of coasting would say
    // nothing about the release.
    EXPECT_GT(strip.scroll_position(), 0);
}
