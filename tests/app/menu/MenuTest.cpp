/*
 * Drives the menu with simulated taps and time advanced by hand, then compares the screen with
 * GameState. Many tests begin with start_in_normal_mode, which ends the welcome by choosing an
 * owned emoji. From there curr_emoji is the emoji in the frame and prev_emoji the one applied;
 * they differ while an emoji is on trial. Server answers are queued with app.reply or app.fail
 * before the tap that sends the request, and app.settle lets them arrive. run passes a number of
 * seconds, so a slide can be checked both halfway and at its end.
 */
#include "MenuFixture.h"
#include "app/menu/CoinShop.h"
#include "app/menu/Dialog.h"
#include "app/menu/DialogConfirm.h"
#include "app/menu/SideDrawer.h"
#include "app/util/network/Network.h"

#include "app/menu/DialogLanguage.h"
#include "app/menu/Popup.h"
#include "app/util/network/NetworkData.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/List.h"
#include "platform/ui/TabBar.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Templates for one, two and three people, free, owned and for sale.
json catalogue()
{
    json stream = json::array();
    // The rows are not in price order, so a test can tell sorting from the order of the list. The
    // second value counts the people besides the player: 0, 1 and 2 belong to the tabs for one,
    // two and three. By price the first tab reads 11 (0), 24 (50), 21 (100), 22 (300), 23 (500).
    for (auto const& [id, friends, price] :
        std::vector<std::tuple<char const*, int, int>> { { "23", 0, 500 }, { "21", 0, 100 }, { "11", 0, 0 },
            { "22", 0, 300 }, { "24", 0, 50 }, { "32", 1, 200 }, { "31", 1, 0 }, { "41", 2, 700 } })
        stream.push_back({ { "id", id }, { "avatar_count", friends }, { "emoji_zeny", price },
            { "thumbnail", std::string("thumb_") + id } });
    return stream;
}

struct MenuTest : ::testing::Test, MenuFixture {
    // Only the templates are built here. The menu picks its mode from the player when it is made,
    // so a test has to call own_player before make_menu.
    void SetUp() override { Assets::build_emoji_list(catalogue()); }

    // A normal start: the own player owns "21" and has 500 coins; "21" is chosen.
    void start_in_normal_mode(std::int64_t zeny = 500)
    {
        // Owning 21 matters: a tap on an emoji still for sale would start a trial and raise the
        // buy bar instead of applying it.
        own_player(zeny, "player", { 21 });
        make_menu();
        tap("emoji_list/21");
        // Half a second outlasts the 0.3 s slide of the welcome strip, after which the tabs and
        // the drawer button can be used.
        run(0.5);
    }
    ItemEmoji& cell(std::string const& id) { return find<ItemEmoji>("emoji_list/" + id); }
    bool shows(std::string const& path) { return find(path).visible(); }
};

}

TEST_F(MenuTest, StartsInWelcomeModeLaidOutFromTheStageSize)
{
    own_player(500);
    make_menu();
    EXPECT_TRUE(Menu::bWelcomeMode);
    EXPECT_FLOAT_EQ(Menu::sWidth, WIDTH);
    // The bars are 8% of the stage height, while the panel's top below follows from the width: on
    // a stage 360 wide it lies at 360 * 464 / 720 = 232.
    float bar = HEIGHT * 0.08f;
    auto& tabs = find<vx::TabBar>("menu/tab_bot");
    EXPECT_FLOAT_EQ(tabs.y(), HEIGHT - bar);
    EXPECT_FLOAT_EQ(tabs.explicit_height(), bar);
    EXPECT_EQ(tabs.items(), (std::vector<std::string> { "emoji", "pax", "equip", "done" }));
    EXPECT_EQ(tabs.selected_index(), 0);
    EXPECT_FALSE(tabs.enabled()) << "the tabs wait for the first emoji";
    EXPECT_FALSE(shows("btn_side_open"));
    EXPECT_TRUE(shows("group_welcome"));
    EXPECT_FLOAT_EQ(find("group_welcome").y(), HEIGHT - bar) << "the welcome strip covers the tabs";
    EXPECT_TRUE(shows("welcome"));
    EXPECT_FALSE(shows("group_done"));
    EXPECT_FLOAT_EQ(bar_y(), HEIGHT) << "the buy bar rests below the bottom edge";

    auto& panel = find<vx::Control>("panel_emoji");
    EXPECT_FLOAT_EQ(panel.y(), WIDTH * 464 / 720) << "under the frame, which is fitted to the width";
    EXPECT_FLOAT_EQ(panel.y() + panel.explicit_height(), HEIGHT - bar);
    EXPECT_FLOAT_EQ(drawers->left_drawer()->width(), WIDTH * 0.85f);
    EXPECT_EQ(find<vx::Label>("side_drawer/profile/name").text(), "Aki Sato");

    auto& coins = find<vx::Button>("btn_zeny");
    EXPECT_EQ(coins.label(), "500");
    EXPECT_LE(coins.x() + coins.explicit_width(), WIDTH);
    EXPECT_LT(coins.y() + coins.explicit_height(), bar) << "at the top right";

    // Neither the tabs nor the drawer can be used yet.
    tap("tab_bot/pax");
    EXPECT_EQ(tabs.selected_index(), 0);
    // The button for the drawer is hidden in this mode, so the call is made directly:
    // toggle_drawer itself has to refuse.
    Menu::toggle_drawer();
    run(0.3);
    EXPECT_FALSE(drawers->is_left_drawer_open());
}

TEST_F(MenuTest, AMissingPictureIsNamedAndLeavesNoMenu)
{
    own_player(500);
    pictures.erase("btn_red_off");
    try {
        make_menu();
        FAIL() << "made a menu without its pictures";
    } catch (std::invalid_argument const& error) {
        EXPECT_NE(std::string(error.what()).find("\"btn_red_off\""), std::string::npos) << error.what();
    }
    // The exception leaves make_menu partway, and the static pointers must not be left on a
    // half-built menu, or a later use would reach destroyed parts.
    EXPECT_EQ(Menu::instance(), nullptr);
    EXPECT_EQ(Menu::tab_bot, nullptr);
    // The failed attempt already put its drawers on the stage, so they are taken off before the
    // second attempt brings its own.
    drawers->remove_from_parent();
    pictures = plain_pictures();
    make_menu();
    EXPECT_EQ(Menu::instance(), menu.get());
}

TEST_F(MenuTest, TheStartChoiceFollowsThePlayerAndTheLoginReward)
{
    // The second line of the message is the reward divided by 50, with the fraction kept: 150
    // gives 3 and 75 gives 1.5. An empty message means that no dialog may appear, which holds for
    // a pending player even with a reward of 150.
    struct Case {
        char const* status;
        std::int64_t reward;
        char const* message;
        bool welcome;
        bool rating_armed;
    };
    // The prompt, once armed, stays armed: the pending player comes first.
    for (auto const& c : std::vector<Case> {
             { "pending", 150, "", false, false },
             { "player", 150, "You have received 150 coins for logging in today!\n3 / 10", true, true },
             { "player", 75, "You have received 75 coins for logging in today!\n1.5 / 10", true, true },
             { "player", 0, "", true, true },
         }) {
        SCOPED_TRACE(std::string(c.status) + " " + std::to_string(c.reward));
        // From the second round on, the menu of the round before is still on the stage and its
        // dialog may be open. The rating service is not reset here, which is why the order of the
        // cases matters.
        if (drawers)
            drawers->remove_from_parent();
        Menu::reset();
        Dialog::close();
        own_player(500, c.status);
        // The reward has to be set before the menu is made, since the message is raised by the
        // start itself.
        Network::login_reward = c.reward;
        make_menu();
        EXPECT_EQ(Dialog::is_shown(), *c.message != '\0');
        if (*c.message) {
            EXPECT_EQ(Dialog::content(), c.message);
        }
        EXPECT_EQ(Menu::bWelcomeMode, c.welcome);
        EXPECT_EQ(app.rating.prompt().has_value(), c.rating_armed);
        EXPECT_EQ(GameState::me->zeny, 500) << "the message does not change the balance";
    }
}

TEST_F(MenuTest, ChoosingAnEmojiEndsTheWelcome)
{
    own_player(500, "player", { 21 });
    make_menu();
    tap("emoji_list/21");
    EXPECT_FALSE(Menu::bWelcomeMode);
    EXPECT_EQ(GameState::curr_emoji, "21");
    EXPECT_EQ(GameState::prev_emoji, "21");
    EXPECT_FALSE(shows("welcome"));
    run(0.15);
    float halfway = find("group_welcome").y();
    // At half of the 0.3 s the strip only has to be somewhere between its two rests, so the check
    // does not depend on the easing curve.
    EXPECT_GT(halfway, HEIGHT - Menu::bar_height());
    EXPECT_LT(halfway, HEIGHT);
    run(0.2);
    EXPECT_FLOAT_EQ(find("group_welcome").y(), HEIGHT) << "slid off in 0.3 s";
    EXPECT_FALSE(shows("group_welcome"));
    EXPECT_TRUE(Menu::tab_bot->enabled());
    EXPECT_TRUE(shows("btn_side_open"));
    EXPECT_TRUE(shows("emoji_list/21/selected"));
    EXPECT_FALSE(shows("emoji_list/21/price"));
}

TEST_F(MenuTest, TheWardrobeAndDoneTabsNeedEveryPlaceOfTheEmojiFilled)
{
    start_in_normal_mode();
    tap("tab_emoji/2");
    // Emoji 31 is free, so it is applied at once without the buy bar covering the tabs. It has
    // places for two people, and only the player's own is filled.
    tap("emoji_list/31");
    ASSERT_EQ(GameState::curr_emoji, "31");
    auto& tabs = *Menu::tab_bot;

    tap("tab_bot/done");
    EXPECT_EQ(tabs.selected_index(), Menu::TAB_PAX) << "p2 is empty";
    EXPECT_FALSE(shows("panel_emoji"));
    tap("tab_bot/equip");
    EXPECT_EQ(tabs.selected_index(), Menu::TAB_PAX);

    // Filling the place directly in the configuration is enough: the tabs look at it when tapped,
    // so no friend has to be picked on screen.
    GameState::config_players["p2"] = "8";
    tap("tab_bot/done");
    EXPECT_EQ(tabs.selected_index(), Menu::TAB_DONE);
    tap("tab_bot/equip");
    EXPECT_EQ(tabs.selected_index(), Menu::TAB_EQUIP);

    // Both places are filled by now, yet a selected place outside the two still sends the user
    // back to the people tab.
    Menu::current_selected_player = "p3";
    tap("tab_bot/done");
    EXPECT_EQ(tabs.selected_index(), Menu::TAB_PAX) << "the selected place is not one of the emoji's";
    tap("tab_bot/emoji");
    EXPECT_TRUE(shows("panel_emoji"));
}

TEST_F(MenuTest, TheMenuButtonOpensTheDrawerAndLanguageOpensItsPage)
{
    start_in_normal_mode();
    tap("btn_side_open");
    EXPECT_TRUE(drawers->is_left_drawer_open());
    run(0.1);
    // group moves right as the drawer opens, up to the drawer's 85% of the width. The strip from
    // 0.85 to 1 stays in view, and the tap below at 0.95 falls into it.
    EXPECT_GT(group->x(), 0);
    EXPECT_LT(group->x(), WIDTH * 0.85f) << "still opening";
    run(0.2);
    EXPECT_FLOAT_EQ(group->x(), WIDTH * 0.85f) << "open in 0.25 s";

    // A tap on the part of the menu still in view closes the drawer and touches nothing there.
    touches.tap(vx::Point { WIDTH * 0.95f, HEIGHT / 2 });
    run(0.3);
    EXPECT_FALSE(drawers->is_left_drawer_open());
    EXPECT_FLOAT_EQ(group->x(), 0);
    EXPECT_EQ(Menu::tab_bot->selected_index(), Menu::TAB_EMOJI);

    tap("btn_side_open");
    run(0.3);
    tap("side_drawer/language");
    EXPECT_TRUE(DialogLanguage::is_shown());
    EXPECT_FALSE(drawers->is_left_drawer_open());
    run(0.3);
    EXPECT_FLOAT_EQ(group->x(), 0);
}

TEST_F(MenuTest, TheDrawerSignsOutAndDeletesTheAccountOnlyOnceAskedAndDone)
{
    start_in_normal_mode();
    app.open_session();
    // Signing out clears the session and the stored player id, and the drawer has to be opened
    // again for each choice, so this restores all three before a case.
    auto signed_in = [&] {
        app.social.set_session(vx::SocialSession { "100001", "t", {} });
        app.store.set("data", "player_id", "7");
        tap("btn_side_open");
        run(0.3);
    };

    signed_in();
    tap("side_drawer/delete");
    ASSERT_TRUE(DialogConfirm::is_shown());
    EXPECT_EQ(find<vx::Label>("dialog_confirm/message").text(), Locale::s(SideDrawer::DELETE_QUESTION, "\n"));
    EXPECT_EQ(find<vx::Button>("dialog_confirm/confirm").label(), "Delete");
    tap("dialog_confirm/cancel");
    EXPECT_FALSE(DialogConfirm::is_shown());

    // Refused: a message, and the user stays signed in.
    signed_in();
    tap("side_drawer/delete");
    app.reply(Network::delete_player_data, false);
    tap("dialog_confirm/confirm");
    EXPECT_TRUE(Popup::is_shown());
    app.settle();
    EXPECT_FALSE(Popup::is_shown());
    EXPECT_EQ(Dialog::content(), Locale::s(SideDrawer::DELETE_FAILED, "\n"));
    // The count runs over the whole test, so 1 also shows that the cancelled question sent
    // nothing.
    EXPECT_EQ(app.sent(Network::delete_player_data), 1u);
    EXPECT_EQ(signed_outs, 0);
    EXPECT_TRUE(app.social.session());
    Dialog::close();

    // The refusal left the user signed in, so this time only the drawer needs opening again. The
    // new reply is queued before the confirm that asks for it.
    app.reply(Network::delete_player_data, true);
    tap("btn_side_open");
    run(0.3);
    tap("side_drawer/delete");
    tap("dialog_confirm/confirm");
    app.settle();
    EXPECT_EQ(signed_outs, 1);
    EXPECT_FALSE(app.social.session());
    EXPECT_FALSE(app.store.get("data", "player_id"));

    // Signing out asks nothing and leaves the server alone.
    signed_in();
    tap("side_drawer/logout");
    EXPECT_EQ(signed_outs, 2);
    EXPECT_FALSE(app.social.session());
    EXPECT_FALSE(app.store.get("data", "player_id"));
    // The two are the refused and the accepted deletion; signing out added none.
    EXPECT_EQ(app.sent(Network::delete_player_data), 2u);
}

TEST_F(MenuTest, TheBalanceCountsToTheLatestValueRightAligned)
{
    start_in_normal_mode();
    auto& coins = find<vx::Button>("btn_zeny");
    // Finds the button's own label among its children by the text and gives its right edge within
    // the button. The -1 for no match lies far from a real edge, so a lost label fails the
    // comparison at the end.
    auto label_right = [&] {
        for (auto const& child : coins.children())
            if (auto const* label = dynamic_cast<vx::Label*>(child.get()); label && label->text() == coins.label())
                return label->x() + label->width();
        return -1.0f;
    };
    float right = label_right();
    Menu::update_zeny(10000);
    run(0.5);
    // display.zeny is the number being counted on screen, while GameState holds the new total at
    // once. Midway it has to lie between 500 and 500 + 10000 = 10500.
    double midway = Menu::display.zeny;
    EXPECT_GT(midway, 500);
    EXPECT_LT(midway, 10500);
    // This change arrives while the first count is running. The count has to turn to the new
    // total, 10500 - 300 = 10200, and not finish at 10500 first.
    Menu::update_zeny(-300);
    EXPECT_EQ(GameState::me->zeny, 10200);
    run(1.05);
    EXPECT_EQ(coins.label(), "10200");
    // The text has grown from three digits to five, so a label anchored on the left would have
    // moved its right edge well beyond this tolerance.
    EXPECT_NEAR(label_right(), right, 1.5) << "the number grows to the left";
}

TEST_F(MenuTest, ALanguageChangeRelabelsTheMenu)
{
    Locale::initialize();
    // The translations must be in the dictionary before the change to this language looks them up.
    Locale::dictionary["jp"] = { { "Done", "完了" }, { "Buy", "購入" }, { "Cancel", "キャンセル" },
        { "Edit Character", "キャラ編集" }, { "Language", "言語" } };
    start_in_normal_mode();
    // The menu already exists with its first labels, so the change has to reach the live controls,
    // also those out of view such as the buy bar and the drawer's entries.
    Locale::change("jp");
    EXPECT_EQ(Menu::btn_done->label(), "完了");
    EXPECT_EQ(find<vx::Label>("group_buy/buy/caption").text(), "購入");
    EXPECT_EQ(Menu::btn_cancel->label(), "キャンセル");
    EXPECT_EQ(find<vx::Button>("side_drawer/edit").label(), "キャラ編集");
    EXPECT_EQ(find<vx::Button>("side_drawer/language").label(), "言語");
}

TEST_F(MenuTest, TheRatingRewardReachesTheBalance)
{
    start_in_normal_mode();
    app.open_session();
    app.reply(Network::rating_zeny, true);
    // Stands in for the user's choice in the rating prompt, which the start has armed for a player
    // of this status.
    app.rating.choose_rate();
    app.settle();
    EXPECT_EQ(Dialog::content(), "You have received 2000 coins for rating Vexamo!");
    // The balance is 500 + 2000 = 2500 at once; the label needs about a second more to count
    // there.
    EXPECT_EQ(GameState::me->zeny, 2500);
    run(1.05);
    EXPECT_EQ(Menu::btn_zeny->label(), "2500");
}

TEST_F(MenuTest, TheGridShowsOnePeopleCountSortedByPrice)
{
    start_in_normal_mode();
    EXPECT_EQ(grid_ids(), (std::vector<std::string> { "11", "24", "21", "22", "23" }));
    auto& cell_22 = cell("22");
    // On a stage 720 wide a cell is 359 wide and 360 * 288 / 540 = 192 high, which makes the
    // divider below 192 / 60 = 3.2.
    EXPECT_FLOAT_EQ(cell_22.explicit_width(), WIDTH / 2 - 1);
    EXPECT_FLOAT_EQ(cell_22.explicit_height(), WIDTH / 2 * 288 / 540);
    EXPECT_FLOAT_EQ(cell("11").x(), 0) << "two to a row";
    EXPECT_FLOAT_EQ(cell("24").x(), WIDTH / 2 - 1);
    // The left column leaves its right divider free; the right one has none.
    float divider = cell_22.explicit_height() / 60;
    EXPECT_FLOAT_EQ(find<vx::Image>("emoji_list/11/selected").width(), WIDTH / 2 - 1 - divider);
    EXPECT_FLOAT_EQ(find<vx::Image>("emoji_list/24/selected").width(), WIDTH / 2 - 1);
    EXPECT_TRUE(shows("emoji_list/22/price"));
    EXPECT_EQ(find<vx::Label>("emoji_list/22/price/text").text(), "300");
    EXPECT_FALSE(shows("emoji_list/11/price")) << "free";
    EXPECT_FALSE(shows("emoji_list/21/price")) << "owned";

    tap("tab_emoji/2");
    EXPECT_EQ(grid_ids(), (std::vector<std::string> { "31", "32" }));
    EXPECT_EQ(Menu::emoji_list->selected_index(), -1) << "the applied emoji is of another count";
    tap("tab_emoji/3");
    EXPECT_EQ(grid_ids(), (std::vector<std::string> { "41" }));
}

TEST_F(MenuTest, ATrialRaisesTheBarAndCancelReturnsToTheAppliedEmoji)
{
    start_in_normal_mode();
    tap("emoji_list/22");
    EXPECT_EQ(GameState::curr_emoji, "22");
    // The trial changes only the emoji in the frame. The applied one stays on record, and Cancel
    // relies on it to find the way back.
    EXPECT_EQ(GameState::prev_emoji, "21");
    EXPECT_TRUE(shows("emoji_list/22/current"));
    EXPECT_EQ(Menu::btn_buy->label(), "300");
    run(0.15);
    // y grows downwards, so a bar on its way up has a y below HEIGHT and still above raised_y().
    EXPECT_LT(bar_y(), HEIGHT);
    EXPECT_GT(bar_y(), raised_y());
    run(0.2);
    EXPECT_FLOAT_EQ(bar_y(), raised_y()) << "up in 0.3 s, covering the tabs";

    // A second trial while the bar is up: down and up again, the price changing out of view.
    tap("emoji_list/23");
    EXPECT_EQ(GameState::curr_emoji, "23");
    EXPECT_EQ(GameState::prev_emoji, "21");
    // Watches frame by frame: while any of the bar is above the bottom edge the label has to stay
    // at 300, and the loop ends at the frame where it turns to 500. The 40 frames are a cap, so a
    // price that never changes fails the check below instead of hanging the test.
    for (int i = 0; i < 40; ++i) {
        if (bar_y() < HEIGHT) {
            EXPECT_EQ(Menu::btn_buy->label(), "300") << "frame " << i;
        }
        if (Menu::btn_buy->label() == "500")
            break;
        frames(1);
    }
    EXPECT_EQ(Menu::btn_buy->label(), "500");
    run(0.35);
    EXPECT_FLOAT_EQ(bar_y(), raised_y());

    // A second tap on the cell on trial changes nothing.
    tap("emoji_list/23");
    EXPECT_FALSE(Menu::group_buy->moving());
    EXPECT_FLOAT_EQ(bar_y(), raised_y());

    tap("group_buy/cancel");
    EXPECT_EQ(GameState::curr_emoji, "21");
    // The list's own index and ItemCustom::current_selected record the same choice separately, so
    // both have to return to the applied cell.
    EXPECT_EQ(Menu::emoji_list->selected_index(), grid_index_of("21"));
    EXPECT_EQ(ItemCustom::current_selected, grid_index_of("21"));
    EXPECT_FALSE(Menu::tab_bot->enabled()) << "the tabs rest while the bar goes down";
    run(0.3);
    EXPECT_FLOAT_EQ(bar_y(), HEIGHT);
    EXPECT_FALSE(Menu::tab_bot->enabled()) << "and 150 ms after";
    // A tap during the rest must be ignored. The tabs come back 0.3 + 0.15 = 0.45 s after Cancel.
    tap("tab_bot/pax");
    EXPECT_EQ(Menu::tab_bot->selected_index(), Menu::TAB_EMOJI);
    run(0.15);
    EXPECT_TRUE(Menu::tab_bot->enabled());
    EXPECT_TRUE(shows("emoji_list/21/selected"));
    EXPECT_FALSE(shows("emoji_list/23/current"));
}

TEST_F(MenuTest, ChangingThePeopleCountWithdrawsATrial)
{
    start_in_normal_mode();
    // A change of tab from elsewhere (a tap on an avatar) lowers the bar over the tabs.
    tap("emoji_list/23");
    run(0.35);
    // The raised bar covers the tabs, so a tap could not reach them here; the index is set
    // directly instead.
    Menu::tab_bot->set_selected_index(Menu::TAB_PAX);
    run(0.5);
    EXPECT_FLOAT_EQ(bar_y(), HEIGHT);
    tap("tab_bot/emoji");
    ASSERT_EQ(Menu::tab_bot->selected_index(), Menu::TAB_EMOJI);

    tap("emoji_list/24");
    run(0.35);
    tap("tab_emoji/2");
    EXPECT_EQ(GameState::curr_emoji, "21");
    // The applied emoji 21 is for one person and has no cell in this grid, so no cell is selected
    // although 21 is in the frame again.
    EXPECT_EQ(Menu::emoji_list->selected_index(), -1);
    EXPECT_EQ(ItemCustom::current_selected, -1);
    run(0.35);
    EXPECT_FLOAT_EQ(bar_y(), HEIGHT);

    // A count without emojis: an empty grid, and the trial is withdrawn all the same.
    tap("tab_emoji/1");
    tap("emoji_list/22");
    run(0.35);
    // 41 is the only template for three people. It goes before the tab is tapped, because the grid
    // is filled from the list at that moment.
    Assets::emoji_list.erase("41");
    tap("tab_emoji/3");
    EXPECT_TRUE(grid_ids().empty());
    EXPECT_EQ(GameState::curr_emoji, "21");
    run(0.35);
    EXPECT_FLOAT_EQ(bar_y(), HEIGHT);
}

TEST_F(MenuTest, BuyingTakesTheCoinsAndKeepsTheEmoji)
{
    start_in_normal_mode();
    app.open_session();
    tap("emoji_list/22");
    run(0.35);
    app.reply(Network::buy_emoji, true);
    // The popup stays up while the request is under way and goes once the answer has arrived.
    tap("group_buy/buy");
    EXPECT_TRUE(Popup::is_shown());
    EXPECT_EQ(Popup::text(), "Loading... Please Standby.");
    app.settle();
    EXPECT_FALSE(Popup::is_shown());
    EXPECT_EQ(app.sent(Network::buy_emoji), 1u);
    // Emoji 22 costs 300, so 500 - 300 = 200 remain. The label is read later, when its count is
    // over.
    EXPECT_EQ(GameState::me->zeny, 200);
    EXPECT_EQ(GameState::me->emoji, (std::vector<std::int64_t> { 21, 22 }));
    EXPECT_EQ(GameState::prev_emoji, "22");
    EXPECT_EQ(GameState::curr_emoji, "22");
    run(1.05);
    EXPECT_EQ(Menu::btn_zeny->label(), "200");
    EXPECT_FALSE(shows("emoji_list/22/price"));
    EXPECT_TRUE(shows("emoji_list/22/selected"));
    EXPECT_FLOAT_EQ(bar_y(), HEIGHT);

    // Short of coins: nothing is sent, the trial is withdrawn and the user hears what is missing.
    tap("emoji_list/23");
    run(0.35);
    tap("group_buy/buy");
    EXPECT_FALSE(Popup::is_shown());
    // Emoji 23 costs 500 and 200 coins are left, so 500 - 200 = 300 are missing. The app works
    // this out itself, and the count of sent requests stays at 1.
    EXPECT_EQ(find<vx::Label>("dialog_confirm/message").text(), "You need 300 more coins to buy this.");
    EXPECT_EQ(find<vx::Button>("dialog_confirm/confirm").label(), "Buy coins");
    EXPECT_EQ(app.sent(Network::buy_emoji), 1u);
    // The trial falls back to 22, the emoji just bought, and not to 21, which was applied when the
    // test began.
    EXPECT_EQ(GameState::curr_emoji, "22");
    EXPECT_EQ(Menu::emoji_list->selected_index(), grid_index_of("22"));
    // The question's answer is the shop.
    tap("dialog_confirm/confirm");
    EXPECT_FALSE(DialogConfirm::is_shown());
    EXPECT_TRUE(CoinShop::is_shown());
}

// The first attempt went through but its answer was lost; the server refused the retry.
TEST_F(MenuTest, ABuyWhoseRetryIsRefusedShowsWhatTheServerKept)
{
    start_in_normal_mode();
    app.open_session();
    tap("emoji_list/22");
    run(0.35);
    // The queued outcomes are used in order: the first attempt gets no answer, and the retry made
    // by the network code gets the refusal.
    app.fail(Network::buy_emoji);
    app.reply(Network::buy_emoji, false, "emoji 22 is owned already");
    app.reply(Network::get_player_data, true,
        { { "player_data", { { "player_id", "7" }, { "zeny", 200 }, { "status", "player" } } },
            { "player_emoji", { { { "emoji_id", 21 } }, { { "emoji_id", 22 } } } } });
    // Held answers wait for release(), which lets the test run frames between the refusal and the
    // reload. Without it everything would arrive in one go.
    app.http.set_held(true);
    tap("group_buy/buy");
    // The lost first attempt, then the refused retry; the screen is drawn before the reload.
    for (int answer = 0; answer < 2; ++answer) {
        app.http.release();
        app.settle();
    }
    // The menu draws its reaction to the refusal while the player data are still on their way, and
    // must cope with the new balance coming after that.
    run(0.5);
    app.http.release();
    app.settle();
    EXPECT_FALSE(Popup::is_shown());
    // The 200 coins and the owned 22 come from the reloaded player data; the refused buy gave the
    // app neither.
    EXPECT_EQ(GameState::me->zeny, 200);
    EXPECT_EQ(GameState::me->emoji, (std::vector<std::int64_t> { 21, 22 }));
    run(1.05);
    EXPECT_EQ(Menu::btn_zeny->label(), "200");
    EXPECT_FALSE(shows("emoji_list/22/price"));
    EXPECT_FLOAT_EQ(bar_y(), HEIGHT);
}

TEST_F(MenuTest, BuyingWithExactlyTheBalanceLeavesNothing)
{
    start_in_normal_mode(500);
    app.open_session();
    tap("emoji_list/23");
    run(0.35);
    app.reply(Network::buy_emoji, true);
    tap("group_buy/buy");
    app.settle();
    // Price and balance are both 500, so an equal balance has to count as enough: 500 - 500 = 0.
    EXPECT_EQ(GameState::me->zeny, 0);
    EXPECT_EQ(GameState::prev_emoji, "23");
}

TEST_F(MenuTest, AFailedBuyLeavesCoinsAndSelectionAsTheyWere)
{
    start_in_normal_mode();
    app.open_session();
    for (auto refusal : { false, true }) {
        SCOPED_TRACE(refusal ? "refused" : "no connection");
        // Emoji 24 costs 50 of the 500 coins, so the buy cannot fail for lack of coins and the
        // request is really sent.
        tap("emoji_list/24");
        run(0.35);
        if (refusal)
            app.reply(Network::buy_emoji, false);
        else
            app.fail(Network::buy_emoji, Network::MAX_TRIES);
        tap("group_buy/buy");
        // The waits between tries run on the loop's clock. Eight rounds of 5 s give them 40 s to
        // run out, until the last try has failed; a refusal needs only the first round.
        for (int i = 0; i < 8; ++i) {
            app.settle();
            app.loop.advance(std::chrono::seconds(5));
        }
        EXPECT_FALSE(Popup::is_shown());
        EXPECT_EQ(GameState::me->zeny, 500);
        EXPECT_EQ(GameState::me->emoji, (std::vector<std::int64_t> { 21 }));
        EXPECT_EQ(GameState::curr_emoji, "21");
        EXPECT_EQ(GameState::prev_emoji, "21");
        EXPECT_EQ(Menu::emoji_list->selected_index(), grid_index_of("21"));
        run(0.5);
        EXPECT_FLOAT_EQ(bar_y(), HEIGHT);
        EXPECT_TRUE(shows("emoji_list/24/price"));
        // The failure message is closed so that the next round can tap the grid again.
        Dialog::close();
    }
}

TEST_F(MenuTest, AFirstAvatarSavedButNotLoadedSaysSoAndDoneLoadsItAgain)
{
    own_player(500, "pending");
    GameState::fb_id = "100001";
    make_menu();
    app.open_session();
    // Past the welcome strip's slide over the Done strip.
    run(0.5);
    ASSERT_TRUE(Menu::bCreateMode);
    // The save succeeds and the load after it fails, which leaves the server with the avatar and
    // the app without it.
    app.reply(Network::update_player_data, true);
    app.reply(Network::get_player_data, false);
    tap("group_done/btn_done");
    app.settle();
    frames(1);
    EXPECT_FALSE(Popup::is_shown()) << "no endless \"Creating Character...\"";
    EXPECT_EQ(Dialog::content(), "Your avatar is saved, but it could not be loaded.\nTap Done to try again.");
    EXPECT_TRUE(Menu::bCreateMode);
    Dialog::close();

    // A reply without the player says the same; the save is not sent a second time.
    app.reply(Network::get_player_data, true, json::object());
    tap("group_done/btn_done");
    app.settle();
    EXPECT_EQ(Dialog::content(), "Your avatar is saved, but it could not be loaded.\nTap Done to try again.");
    Dialog::close();

    app.reply(Network::get_player_data, true,
        { { "player_data",
            { { "player_id", "7" }, { "name", "Aki Sato" }, { "zeny", 500 }, { "status", "player" } } } });
    tap("group_done/btn_done");
    app.settle();
    frames(2);
    // Three taps on Done made one save and three loads. A second save is what the app has to avoid
    // once the first went through.
    EXPECT_EQ(app.sent(Network::update_player_data), 1u);
    EXPECT_EQ(app.sent(Network::get_player_data), 3u);
    EXPECT_FALSE(Menu::bCreateMode);
    EXPECT_EQ(GameState::me->status, "player");
    // No cell was tapped in this test: the app itself has put 11 in the frame, the free emoji at
    // the head of the price order. The list and the cell have to mark it as if it had been chosen
    // by hand.
    EXPECT_EQ(GameState::curr_emoji, "11");
    EXPECT_EQ(Menu::tab_bot->selected_index(), Menu::TAB_EMOJI);
    EXPECT_EQ(Menu::emoji_list->selected_index(), grid_index_of("11")) << "the emoji in the frame is marked";
    EXPECT_TRUE(shows("emoji_list/11/selected"));
}
