#include "MenuFixture.h"
#include "MenuServerFixture.h"
#include "platform/social/RunUntil.h"
#include "server/TestBackEnd.h"

#include "app/Mannequin.h"
#include "app/menu/DialogBrowser.h"
#include "app/menu/ItemPax.h"
#include "app/menu/Menu.h"
#include "app/menu/MenuEditFlow.h"
#include "app/menu/Popup.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "app/util/Services.h"
#include "app/util/network/Network.h"
#include "app/util/network/NetworkData.h"
#include "platform/core/Json.h"
#include "platform/core/SystemClock.h"
#include "platform/device/UnavailableAdvertService.h"
#include "platform/device/UnavailableRatingService.h"
#include "platform/net/CurlTransport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/GroupedList.h"
#include "platform/ui/Label.h"
#include "platform/ui/SimpleScrollBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/TreeSearch.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Categories = MenuEditFlow::Categories;

// The characters tab and the editing flows against the whole back end on loopback: friends are
// players of the same server, placed, moved, invited and given avatars by touches.
struct CharactersServerTest : MenuServerFixture {
    static constexpr char const* ME = "100001";
    // The category set the wardrobe's strip shows.
    static Categories strip()
    {
        // Tells the sets apart by comparing the strip's items with the menu's collections. Own is
        // what remains when none of the other three match, so it does not prove that the own
        // collection is shown.
        auto const& items = Menu::tab_equip->items();
        if (items == Menu::collection_edit)
            return Categories::Edit;
        if (items == Menu::collection_create)
            return Categories::Create;
        if (items == Menu::collection_friend)
            return Categories::Friend;
        return Categories::Own;
    }

    void SetUp() override
    {
        // Clears what an earlier test may have left in the shared services before this fixture's
        // own are installed.
        AppServices::clean();
        AppServices::install(*this);
        // The port is known only once the server runs, so the address is taken from it here,
        // before anything asks for the game's pages.
        Common::SERVER_URL = server.base_url() + "game/";
        Common::os = Common::WINDOWS;
        Locale::initialize();
        stage.add_child(layer);
        Dialog::create(*layer, WIDTH, HEIGHT);
        // The catalogues are read from the server's own content folder, so the app and the server
        // agree on which emojis and items exist.
        auto content = server.files().content() / "config_stream";
        Assets::build_emoji_list(nlohmann::json::parse(std::ifstream(content / "emoji")));
        // The drawing look-up answers null for each item. These tests read state and labels and
        // compare no pixels, so the catalogue does without drawings.
        Assets::build_eq_list(nlohmann::json::parse(std::ifstream(content / "equip")),
            [](std::string_view) { return std::shared_ptr<vx::DrawingDefinition const>(); });
        pictures = MenuFixture::plain_pictures();
        // This login gives the own player an id but no avatar. A test that does not call
        // make_player therefore starts as a new player.
        auto session = server.client().login(ME, "male");
        player_id = session.player_id;
        access_token = session.access_token;
    }
    void TearDown() override
    {
        if (drawers)
            drawers->remove_from_parent();
        AppServices::clean();
    }

    // A player of the server who has made the first avatar.
    void make_player(std::string const& portal_id, std::string const& gender = "female")
    {
        auto session = server.client().login(portal_id, gender);
        // The own player logs in a second time here; the token from the latest login is kept for
        // tests that later ask the server directly.
        if (portal_id == ME)
            access_token = session.access_token;
        auto const& defaults = gender == "male" ? Common::DEFAULT_MALE_EQUIP : Common::DEFAULT_FEMALE_EQUIP;
        auto made = server.client().make_avatar(session, { defaults.begin(), defaults.end() });
        // A failed ASSERT in a helper leaves only the helper, and the test goes on; start_app
        // looks for such a failure after it has opened the menu.
        ASSERT_EQ(made["status"], true) << made.dump();
    }
    static void add_friend(
        std::string const& id, std::string const& name, bool installed, std::string gender = "female")
    {
        // A friend without the app gets an empty gender, whatever the caller passed. The picture
        // address has nothing to deliver, which these tests do not need.
        GameState::fb_friend_list[id]
            = { { "id", id }, { "name", name }, { "installed", installed }, { "gender", installed ? gender : "" },
                  { "picture", { { "data", { { "url", "http://127.0.0.1:9/pictures/" + id } } } } } };
    }

    // What the app does from the sign-in on: the session, the own player, the menu.
    void start_app()
    {
        // The list is copied out and put back around close_menu, so that friends added before the
        // call are still there when the menu opens. This also lets a test call start_app twice, as
        // a second launch of the app.
        auto friends = GameState::fb_friend_list;
        close_menu();
        GameState::fb_friend_list = friends;
        GameState::fb_id = ME;
        GameState::fb_me = { { "id", ME }, { "name", "Player 100001" }, { "email", "me@example.test" } };
        open_menu();
        // Stops when open_menu failed, since the frames and the dialog below need a menu that is
        // open.
        if (HasFatalFailure())
            return;
        // Past the welcome strip's slide and the start's "Editing" notice (1.6 s).
        frames(100);
        Dialog::close();
    }
    void settle()
    {
        // The popup is up while a request is under way, so its going away marks the end of the
        // exchange. Where another window opens above a popup that stays, this wait would not end
        // in success; such tests wait for that window instead.
        ASSERT_TRUE(run_until(loop, [] { return !Popup::is_shown(); }));
        frames(2);
    }
    // As the emoji tab applies an owned emoji; the test content has one per people count:
    // "11" for one, "12" for two, "13" for three.
    void apply_emoji(std::string const& id)
    {
        // Leaves the welcome mode first, then sets the previous and the current emoji to the same
        // id, so that the menu has no older choice to go back to.
        Menu::exit_welcome_mode();
        GameState::prev_emoji = GameState::curr_emoji = id;
        Menu::update_pax_buttons();
        frames(30);
    }
    bool picker_open() const { return layer->is_pop_up(*Menu::pax_container); }
    void choose(std::string const& place, std::string const& row)
    {
        // Tapping a place opens the picker for it, and the row then decides who stands there. What
        // follows depends on the row: a placed player, a new avatar or an invitation.
        tap("panel_pax/places/" + place);
        ASSERT_TRUE(picker_open());
        tap("pax_list/" + row);
        settle();
    }
    // Mika has the app but no avatar: choosing her for the second place starts making one.
    void making_mikas_avatar()
    {
        make_player(ME, "male");
        add_friend("600006", "Mika", true);
        // The server makes avatars only for friends on the social network.
        server.files().write("social/seed.json", R"({"app_id": "vexamo-desktop", "users": [
            {"id": "100001", "name": "Me", "friends": ["600006"]}, {"id": "600006", "name": "Mika"}]})");
        // The seed file is written while the server runs; the restart makes it read the new
        // friendships. start_app comes after it, as its session has to be with the restarted
        // server.
        server.restart();
        start_app();
        apply_emoji("12");
        tap("tab_bot/pax");
        choose("p2", "600006");
    }
    std::string place_of(std::string const& place) const
    {
        // Looks the place up with find, since operator[] would add an empty entry and change the
        // very map the tests check. A place that is not in the map gives the empty string.
        auto found = GameState::config_players.find(place);
        return found == GameState::config_players.end() ? std::string() : found->second;
    }
    bool shows(std::string_view path)
    {
        // A missing element and a hidden one both give false, so a check for false does not prove
        // that the element exists.
        auto* found = vx::TreeSearch::find(stage, path);
        return found && found->visible();
    }
    std::string text_of(std::string_view path)
    {
        auto* label = dynamic_cast<vx::Label*>(vx::TreeSearch::find(stage, path));
        // Without a label the result names the path, so that a failed comparison says what was not
        // found.
        return label ? label->text() : "(no label " + std::string(path) + ")";
    }
    std::string name_on(std::string const& place)
    {
        return dynamic_cast<vx::Label*>(vx::TreeSearch::find(stage, "panel_pax/places/name_" + place))->text();
    }
    std::vector<std::string> listed()
    {
        std::vector<std::string> rows;
        // Gives the picker's rows from top to bottom, with headers in square brackets. The user's
        // own row is in a group without a header and so appears as a bare name at the start.
        for (auto const& group : Menu::pax_list->groups()) {
            if (!group.header.empty())
                rows.push_back("[" + group.header + "]");
            for (auto const& item : group.items)
                rows.push_back(vx::Json::text(*item.get<nlohmann::json>(), "name"));
        }
        return rows;
    }
};

TEST_F(CharactersServerTest, AFriendWhoPlaysIsPlacedAndMovedBetweenPlaces)
{
    make_player(ME, "male");
    // The friend gets an avatar on the server first; without one, choosing the friend would start
    // the making of an avatar instead of filling the place.
    make_player("100002");
    add_friend("100002", "Player 100002", true);
    start_app();
    apply_emoji("12");
    tap("tab_bot/pax");
    EXPECT_TRUE(Menu::pax_button["p1"]->enabled());
    EXPECT_TRUE(Menu::pax_button["p2"]->enabled());
    EXPECT_FALSE(Menu::pax_button["p3"]->enabled());
    EXPECT_EQ(name_on("p1"), "Player 100001");
    EXPECT_FALSE(Menu::pax_edit_button["p2"]->visible()) << "an empty place has no Edit button";
    EXPECT_TRUE(shows("panel_pax/places/hint_p2")) << "but says what to do";
    EXPECT_EQ(text_of("panel_pax/places/hint_p2"), "Tap to add a friend");
    EXPECT_FALSE(shows("panel_pax/places/hint_p1"));
    EXPECT_FALSE(shows("panel_pax/places/hint_p3")) << "not a place of this emoji";

    choose("p2", "100002");
    // The place holds the server's player id, while the picker's row carries the social id. The
    // two maps are therefore checked apart.
    std::string friend_id = place_of("p2");
    ASSERT_FALSE(friend_id.empty());
    EXPECT_NE(friend_id, player_id);
    EXPECT_EQ(GameState::config_fb_players["p2"], "100002");
    EXPECT_FALSE(picker_open());
    EXPECT_EQ(Menu::current_selected_player, "p2");
    EXPECT_EQ(Menu::current_selected_player_id, friend_id);
    EXPECT_EQ(strip(), Categories::Friend);
    EXPECT_EQ(name_on("p2"), "Player 100002");
    EXPECT_TRUE(Menu::pax_edit_button["p2"]->visible());
    EXPECT_FALSE(shows("panel_pax/places/hint_p2"));
    EXPECT_EQ(Menu::text_player->text(), "Editing Player 100002");
    // The selected place's Edit button stands out; the others are plain.
    EXPECT_EQ(Menu::pax_edit_button["p2"]->skin(vx::ButtonState::Up), pictures.at("btn_pax_selected"));
    EXPECT_EQ(Menu::pax_edit_button["p1"]->skin(vx::ButtonState::Up), pictures.at("btn_pax_edit_off"));

    // The picker opened on "p2" and closed leaves "p2" selected: the wardrobe names whom it dresses.
    Menu::change_current_player("p1");
    tap("tab_bot/equip");
    EXPECT_FALSE(shows("panel_equip/whose"));
    tap("tab_bot/pax");
    // Opening the picker already selects the place it was opened for, so closing it without a
    // choice still leaves "p2" selected.
    tap("panel_pax/places/p2");
    tap("pax_container/btn_close");
    tap("tab_bot/equip");
    EXPECT_TRUE(shows("panel_equip/whose"));
    EXPECT_EQ(text_of("panel_equip/whose/text"), "Dressing Player 100002");

    // A three-person emoji: moved to "p3", the friend leaves "p2".
    apply_emoji("13");
    tap("tab_bot/pax");
    choose("p3", "100002");
    EXPECT_EQ(place_of("p3"), friend_id);
    // A player stands in one place at a time: the choice for "p3" takes the friend out of "p2", in
    // both maps.
    EXPECT_EQ(place_of("p2"), "");
    // The entry has to be gone, not just empty, so contains is asked here and not operator[].
    EXPECT_FALSE(GameState::config_fb_players.contains("p2"));
    EXPECT_EQ(name_on("p2"), "");
    EXPECT_EQ(name_on("p3"), "Player 100002");

    // The own row moves the user: "p1" is emptied.
    choose("p2", ME);
    // The user now stands in "p2" and the friend in "p3", with "p1" empty; the checks that follow
    // build on this.
    EXPECT_EQ(place_of("p2"), player_id);
    EXPECT_EQ(place_of("p1"), "");
    EXPECT_EQ(strip(), Categories::Own);

    // Back to a two-person emoji: the friend left in "p3" has a grey frame, the user an accent one.
    apply_emoji("12");
    tap("tab_bot/pax");
    tap("panel_pax/places/p1");
    frames(1);
    for (auto* row : Menu::pax_list->renderers()) {
        auto* pax = dynamic_cast<ItemPax*>(row);
        auto id = vx::Json::text(*pax->data().get<nlohmann::json>(), "id");
        EXPECT_EQ(pax->framed(), id == ME) << id;
    }
    tap("pax_container/btn_close");
    EXPECT_FALSE(picker_open());
    // The picker was opened for "p1" and closed with no row chosen, so the empty place has to stay
    // empty.
    EXPECT_EQ(place_of("p1"), "") << "closing the picker changes no place";

    // Leaving a three-person emoji with "p3" selected: "p2" when someone stands there, else "p1".
    for (bool filled : { true, false }) {
        // The round with "p2" filled has to run first, as this takes the user out of it for good.
        // In the second round "p2" exists in the emoji but nobody stands there, so the selection
        // goes on to "p1".
        if (!filled)
            GameState::config_players.erase("p2");
        apply_emoji("13");
        Menu::change_current_player("p3");
        apply_emoji("12");
        EXPECT_EQ(Menu::current_selected_player, filled ? "p2" : "p1");
    }
}

TEST_F(CharactersServerTest, TheSearchIgnoresCaseInEveryScriptAndTakesSignsLiterally)
{
    make_player(ME, "male");
    add_friend("1", "Σωκράτης", true);
    add_friend("2", "ОЛЬГА Иванова", false);
    add_friend("3", "山田太郎", true);
    add_friend("4", "สมชาย ใจดี", false);
    add_friend("5", "anna", true);
    add_friend("6", "Anna (work)", true);
    add_friend("7", "ΣΟΦΊΑ", false);
    start_app();
    apply_emoji("11");
    tap("tab_bot/pax");
    tap("panel_pax/places/p1");

    // The order is not that of adding: inside a group the rows are sorted, and the name added last
    // stands first among the other friends. The own row comes before both groups.
    std::vector<std::string> everyone { "Player 100001", "[Friends with Vexamo]", "Anna (work)", "anna", "Σωκράτης",
        "山田太郎", "[Other Friends]", "ΣΟΦΊΑ", "ОЛЬГА Иванова", "สมชาย ใจดี" };
    EXPECT_EQ(listed(), everyone);

    struct Case {
        char const* search;
        std::vector<std::string> rows;
    };
    // The cases mix scripts and signs. The Greek name ends in the small sigma used only at the end
    // of a word, which the search in capitals has to match too. "(w" and "." are plain text: as a
    // pattern, "." would find everyone, here it finds nobody. A group without a match loses its
    // header as well.
    Case const cases[] = {
        { "σωκ", { "[Friends with Vexamo]", "Σωκράτης" } },
        { "ΣΩΚΡΆΤΗΣ", { "[Friends with Vexamo]", "Σωκράτης" } },
        { "σοφία", { "[Other Friends]", "ΣΟΦΊΑ" } },
        { "ольга", { "[Other Friends]", "ОЛЬГА Иванова" } },
        { "ИВАНОВА", { "[Other Friends]", "ОЛЬГА Иванова" } },
        { "太郎", { "[Friends with Vexamo]", "山田太郎" } },
        { "ใจดี", { "[Other Friends]", "สมชาย ใจดี" } },
        { "ANNA", { "[Friends with Vexamo]", "Anna (work)", "anna" } },
        { "(w", { "[Friends with Vexamo]", "Anna (work)" } },
        { ".", {} },
        { "player 1", { "Player 100001" } },
    };
    for (auto const& c : cases) {
        Menu::pax_search->set_text(c.search);
        frames(1);
        EXPECT_EQ(listed(), c.rows) << c.search;
        EXPECT_EQ(shows("pax_container/nobody"), c.rows.empty()) << c.search;
    }
    // Nobody found says so, and its button clears the search.
    Menu::pax_search->set_text("zzz");
    frames(1);
    EXPECT_EQ(text_of("pax_container/nobody/text"), "No friend matches your search.");
    tap("pax_container/nobody/btn_clear_search");
    EXPECT_EQ(Menu::pax_search->text(), "");
    EXPECT_FALSE(shows("pax_container/nobody"));
    EXPECT_EQ(listed(), everyone);
    // Setting an empty text on a field that is already empty must still leave the whole list.
    Menu::pax_search->set_text({});
    EXPECT_EQ(listed(), everyone);
}

TEST_F(CharactersServerTest, AFriendWithoutTheAppIsInvitedAndThePickerStaysOpen)
{
    make_player(ME, "male");
    add_friend("400004", "Kenji", false);
    start_app();
    apply_emoji("12");
    tap("tab_bot/pax");
    tap("panel_pax/places/p2");
    tap("pax_list/400004");
    // Waits for the message itself, which comes once the invitation has been answered, before its
    // text is read.
    ASSERT_TRUE(run_until(loop, [] { return Dialog::is_shown(); }));
    EXPECT_EQ(Dialog::content(), "You have sent an invite to your friend!");
    ASSERT_FALSE(social.calls().empty());
    // The social service keeps a list of its calls; for an invitation, the path is the social id
    // of the friend asked.
    EXPECT_EQ(social.calls().back().what, "app_request");
    EXPECT_EQ(social.calls().back().path, "400004");
    EXPECT_TRUE(picker_open());
    // An invited friend has no player yet, so the place stays empty and the picker stays open for
    // another choice.
    EXPECT_EQ(place_of("p2"), "");
    Dialog::close();

    // The same row again sends nothing; after the list is rebuilt it does, and a refusal shows its text.
    auto sent = social.calls().size();
    tap("pax_list/400004");
    loop.run_pending();
    // Equal counts mean that the second tap on the row did not ask the service again.
    EXPECT_EQ(social.calls().size(), sent);
    // A failed request shows the service's own text. The cancel further down carries such a text
    // too, but there the app's own words have to appear instead.
    social.set_request_result(vx::SocialService::RequestEnd::Failed, "The user cancelled the dialog.");
    Menu::update_pax_list();
    frames(1);
    tap("pax_list/400004");
    ASSERT_TRUE(run_until(loop, [] { return Dialog::is_shown(); }));
    EXPECT_EQ(Dialog::content(), "The user cancelled the dialog.");
    EXPECT_EQ(social.calls().size(), sent + 1);
    Dialog::close();

    // A cancel is told in the app's own words, in the user's language.
    Locale::loaded(nlohmann::json::array(
        { { { "en_US", "You have cancelled the invite." }, { "jp_JP", "招待をキャンセルしました。" } } }));
    // The table is loaded before the language changes, and the cancel comes after both, so the
    // message has to be looked up in the new language.
    Locale::change("jp", false);
    social.set_request_result(vx::SocialService::RequestEnd::Cancelled, "User canceled the Dialog");
    Menu::update_pax_list();
    frames(1);
    tap("pax_list/400004");
    ASSERT_TRUE(run_until(loop, [] { return Dialog::is_shown(); }));
    EXPECT_EQ(Dialog::content(), "招待をキャンセルしました。");
}

TEST_F(CharactersServerTest, WithoutABrowserTheInvitationIsOfferedByHandAndCancelKeepsTheFlowOpen)
{
    DialogBrowser::create(*layer, WIDTH, HEIGHT);
    NetworkData::init_services([] {});
    making_mikas_avatar();
    ASSERT_TRUE(Menu::bCreateMode);
    // Set before Done is tapped, because the invitation goes out with the save and needs to find
    // that no browser opens.
    social.set_browser_opens(false);
    tap("group_done/btn_done");
    // Waits for the offer and not for the popup to go: the popup stays up underneath, so settle
    // would run until its time is up.
    ASSERT_TRUE(run_until(loop, [] { return DialogBrowser::is_shown(); }));
    EXPECT_EQ(DialogBrowser::address(), "fake://page/app_request");
    EXPECT_TRUE(Popup::is_shown()) << "the save waits under the offer";
    tap("dialog_browser/retry");
    loop.run_pending();
    EXPECT_TRUE(DialogBrowser::is_shown()) << "still no browser";

    // Cancel ends the invitation and with it the save, and only then does the popup go away;
    // settle waits for that.
    tap("dialog_browser/cancel");
    settle();
    EXPECT_FALSE(DialogBrowser::is_shown());
    EXPECT_TRUE(Menu::bCreateMode) << "an invitation not sent keeps the flow open";
    EXPECT_FALSE(Dialog::is_shown());
    EXPECT_EQ(place_of("p2"), "");

    // Done again, and a browser takes the page on Retry: the avatar is saved with the reward.
    tap("group_done/btn_done");
    ASSERT_TRUE(run_until(loop, [] { return DialogBrowser::is_shown(); }));
    // Switched on while the offer is open, so the same page that failed before can be opened by
    // Retry.
    social.set_browser_opens(true);
    tap("dialog_browser/retry");
    settle();
    EXPECT_FALSE(DialogBrowser::is_shown());
    EXPECT_FALSE(Menu::bCreateMode);
    EXPECT_FALSE(place_of("p2").empty());
    EXPECT_TRUE(Dialog::is_shown());
}

TEST_F(CharactersServerTest, AFriendsAvatarIsMadeWithTheRewardUntilTheDaysThird)
{
    make_player(ME, "male");
    // Odd numbers are male and even ones female. The gender check in the loop relies on this:
    // friend 1 is male and has to give 0, friend 2 is female and has to give 1.
    for (int i = 1; i <= 4; ++i)
        add_friend("50000" + std::to_string(i), "Friend " + std::to_string(i), true, i % 2 ? "male" : "female");
    // The server makes avatars only for friends on the social network.
    server.files().write("social/seed.json", R"({"app_id": "vexamo-desktop", "users": [
        {"id": "100001", "name": "Me", "friends": ["500001", "500002", "500003", "500004"]},
        {"id": "500001", "name": "Friend 1"}, {"id": "500002", "name": "Friend 2"},
        {"id": "500003", "name": "Friend 3"}, {"id": "500004", "name": "Friend 4"}]})");
    server.restart();
    start_app();
    apply_emoji("12");
    // Read after start_app, when the balance has come from the server. Each later sum is measured
    // from here, so the test does not depend on the starting amount.
    auto start = GameState::me->zeny;
    for (int i = 1; i <= 4; ++i) {
        std::string social_id = "50000" + std::to_string(i);
        tap("tab_bot/pax");
        // Each round puts the next friend in the same second place, where the friend before still
        // stands from the second round on.
        choose("p2", social_id);
        ASSERT_TRUE(Menu::bCreateMode) << "no avatar on the server: one is made";
        EXPECT_FALSE(picker_open());
        EXPECT_FALSE(Menu::btn_zeny->visible());
        EXPECT_TRUE(Menu::btn_edit_close->visible());
        // Until the save, the avatar has no id from the server: the editor's place and the record
        // in config_list both use the word "new". After Done the place has to hold a real id.
        EXPECT_EQ(place_of("pe"), "new");
        EXPECT_EQ(GameState::config_fb_players["pe"], "new");
        EXPECT_EQ(strip(), Categories::Create);
        auto const& made = *GameState::config_list["new"];
        EXPECT_EQ(made.gender, i % 2 ? 0 : 1);
        EXPECT_EQ(made.portal_name, "Friend " + std::to_string(i));
        EXPECT_FALSE(made.presets.at("casual").empty());

        tap("group_done/btn_done");
        settle();
        EXPECT_FALSE(Menu::bCreateMode);
        EXPECT_EQ(Menu::tab_bot->selected_index(), Menu::TAB_PAX);
        std::string id = place_of("p2");
        EXPECT_FALSE(id.empty());
        EXPECT_NE(id, "new");
        EXPECT_EQ(GameState::config_fb_players["p2"], social_id);
        EXPECT_EQ(GameState::config_list[id]->portal_id, social_id);
        EXPECT_EQ(Menu::current_selected_player, "p2");
        // The first three avatars of the day pay 1000 coins each and show a message with the
        // count; the fourth is saved just the same, but with no message.
        if (i <= 3) {
            EXPECT_TRUE(Dialog::is_shown()) << i;
            EXPECT_EQ(Dialog::content(),
                "You have received 1000 coins for creating an avatar for your friend!\n" + std::to_string(i) + " / 3");
        } else {
            EXPECT_FALSE(Dialog::is_shown()) << "the day's fourth gives nothing";
        }
        Dialog::close();
        // After the fourth friend the sum is start + 1000 * min(4, 3), so it stays at start +
        // 3000.
        EXPECT_EQ(GameState::me->zeny, start + 1000 * std::min(i, 3));
    }

    // The server kept them: the same friend is found next time, and the coins stay.
    start_app();
    EXPECT_EQ(GameState::me->zeny, start + 3000);
    apply_emoji("12");
    tap("tab_bot/pax");
    // The friend now has an avatar on the server, so the same tap that led to the create mode
    // before fills the place at once.
    choose("p2", "500001");
    EXPECT_FALSE(Menu::bCreateMode);
    EXPECT_EQ(GameState::config_fb_players["p2"], "500001");
}

TEST_F(CharactersServerTest, AnInviteThatIsNotSentKeepsTheFlowOpenAndCloseSendsNothing)
{
    making_mikas_avatar();
    ASSERT_TRUE(Menu::bCreateMode);
    // Set after the flow has begun and before Done, which is the step that sends the invitation.
    social.set_request_result(vx::SocialService::RequestEnd::Cancelled, "User canceled the Dialog");
    tap("group_done/btn_done");
    settle();
    EXPECT_TRUE(Menu::bCreateMode);
    EXPECT_TRUE(Menu::edit_container->visible());
    // Leaves the flow without a save: the place stays empty, and the menu goes back to the tab
    // from which the flow was started.
    tap("edit_container/btn_edit_close");
    EXPECT_FALSE(Menu::bCreateMode);
    EXPECT_EQ(Menu::tab_bot->selected_index(), Menu::TAB_PAX);
    EXPECT_EQ(place_of("p2"), "");
    // Nothing reached the server.
    auto session = server.client().start_session(player_id, access_token);
    auto found = server.client().signed_call(session, "player_friend/get_friend_data", { { "friend_id", "600006" } });
    EXPECT_TRUE(found["data"].is_null()) << found.dump();
}

TEST_F(CharactersServerTest, ANewPlayerMakesTheFirstAvatarThenSeesTheLoginMessage)
{
    // There is no make_player before this, so the server knows the player from the login alone and
    // reports "pending". That status is what sends the menu straight into making an avatar.
    start_app();
    ASSERT_EQ(GameState::me->status, "pending");
    EXPECT_TRUE(Menu::bCreateMode);
    EXPECT_FALSE(Menu::bWelcomeMode);
    EXPECT_FALSE(Menu::btn_zeny->visible()) << "no balance until the avatar is saved";
    EXPECT_FALSE(Menu::btn_edit_close->visible()) << "the first avatar cannot be abandoned";
    EXPECT_FALSE(Menu::btn_side_open->visible());
    EXPECT_TRUE(Menu::group_done->visible());
    EXPECT_TRUE(Menu::edit_container->visible());
    EXPECT_EQ(Menu::tab_bot->selected_index(), Menu::TAB_EQUIP);
    EXPECT_EQ(Menu::current_selected_player, "pe");
    EXPECT_EQ(strip(), Categories::Create);
    EXPECT_TRUE(GameState::curr_emoji.empty());
    // Today's reward as the session granted it.
    Network::login_reward = 150;

    tap("group_done/btn_done");
    settle();
    EXPECT_EQ(GameState::me->status, "player");
    EXPECT_FALSE(Menu::bCreateMode);
    // A new player has chosen no emoji, so the menu picks one after the save; "11" is the one for
    // a single person.
    EXPECT_EQ(GameState::curr_emoji, "11");
    EXPECT_EQ(Menu::tab_bot->selected_index(), Menu::TAB_EMOJI);
    EXPECT_TRUE(Menu::btn_zeny->visible());
    EXPECT_FALSE(Menu::edit_container->visible());
    EXPECT_EQ(Menu::current_selected_player, "p1");
    EXPECT_TRUE(Dialog::is_shown());
    EXPECT_EQ(Dialog::content(), "You have received 150 coins for logging in today!\n3 / 10");

    // The menu button waits 2000 ms after the flow.
    EXPECT_FALSE(Menu::btn_side_open->enabled());
    // At 60 frames a second 110 frames are about 1833 ms, and with the 12 that follow about 2033
    // ms, so the two checks lie on either side of the 2000 ms.
    frames(110);
    EXPECT_FALSE(Menu::btn_side_open->enabled());
    frames(12);
    EXPECT_TRUE(Menu::btn_side_open->enabled());

    // A second start reads the status from the server again, which shows that the avatar was
    // stored there and not only in the running app.
    start_app();
    EXPECT_EQ(GameState::me->status, "player");
    EXPECT_FALSE(Menu::bCreateMode) << "saved on the server";
    EXPECT_TRUE(Menu::bWelcomeMode);
}

TEST_F(CharactersServerTest, TheOwnAvatarIsEditedFromTheDrawerAndDoneReturnsToTheEmojiTab)
{
    make_player(ME, "male");
    start_app();
    apply_emoji("11");
    tap("btn_side_open");
    frames(30);
    ASSERT_TRUE(drawers->is_left_drawer_open());
    tap("side_drawer/edit");
    // The drawer's entry loads the own player before the edit mode begins, so the reply is awaited
    // first and the frames after it let the drawer slide shut.
    settle();
    frames(30);
    EXPECT_TRUE(Menu::bEditMode);
    EXPECT_FALSE(drawers->is_left_drawer_open());
    EXPECT_EQ(Menu::current_selected_player, "pe");
    // The place selected before is remembered here, and Done brings the selection back to it.
    EXPECT_EQ(Menu::prev_selected_player, "p1");
    EXPECT_EQ(strip(), Categories::Edit);
    // Unlike the making of a first avatar, editing leaves the balance in sight.
    EXPECT_TRUE(Menu::btn_zeny->visible());
    EXPECT_EQ(Menu::text_player->text(), "Editing Player 100001");

    tap("group_done/btn_done");
    EXPECT_FALSE(Menu::bEditMode);
    EXPECT_EQ(Menu::tab_bot->selected_index(), Menu::TAB_EMOJI);
    EXPECT_EQ(Menu::current_selected_player, "p1");
    EXPECT_EQ(strip(), Categories::Own);
    EXPECT_FALSE(Menu::btn_side_open->enabled());
    // The tap lands while the button is disabled, so the drawer must stay shut. The 30 frames here
    // and the 100 below add up to more than the 2000 ms lock.
    tap("btn_side_open");
    frames(30);
    EXPECT_FALSE(drawers->is_left_drawer_open()) << "locked after the flow";
    frames(100);
    tap("btn_side_open");
    frames(30);
    EXPECT_TRUE(drawers->is_left_drawer_open());
}

TEST_F(CharactersServerTest, TheChangePlayerNoticeSlidesAwayBeforeTheNextOne)
{
    make_player(ME, "male");
    start_app();
    apply_emoji("11");
    auto& band = *Menu::group_player;
    // Just above the top edge: the band is hidden when it has moved up by its own height, and
    // fully shown at y = 0.
    float hidden = -band.explicit_height();
    Menu::change_current_player("p1");
    // The slide takes 18 frames, or 0.3 s. With 60 frames of rest and 18 to go back up, the notice
    // is over after 96 frames; the checks below are made at 18, 78 and 98.
    frames(18);
    EXPECT_NEAR(band.y(), 0, 0.01);
    EXPECT_TRUE(band.visible());
    frames(60);
    EXPECT_NEAR(band.y(), 0, 0.01) << "it stays a second";
    frames(20);
    EXPECT_NEAR(band.y(), hidden, 0.01);
    EXPECT_FALSE(band.visible());

    Menu::change_current_player("p1");
    frames(18);
    Menu::change_current_player("pe");
    // Nine frames are half of the upward slide, so the band has to be strictly between shown and
    // hidden. A new notice that simply replaced the old one would leave it at 0.
    frames(9);
    EXPECT_LT(band.y(), -1) << "the old notice goes up first";
    EXPECT_GT(band.y(), hidden + 1);
    // The other 9 frames of the way up, then 18 for the new notice to come down.
    frames(9 + 18);
    EXPECT_NEAR(band.y(), 0, 0.01) << "then the new one comes down";
    frames(60 + 18);
    EXPECT_NEAR(band.y(), hidden, 0.01);
}

TEST_F(CharactersServerTest, ARefusedLookUpClosesThePickerAndLeavesThePlacesAsTheyWere)
{
    make_player(ME, "male");
    make_player("100002");
    add_friend("100002", "Player 100002", true);
    // An id the server refuses to look up.
    add_friend("../x", "Broken Id", true);
    start_app();
    apply_emoji("13");
    tap("tab_bot/pax");
    choose("p2", "100002");
    ASSERT_EQ(GameState::config_fb_players["p2"], "100002");
    // Kept so that the end of the test can tell that the refused look-up has not touched the place
    // filled here.
    auto friend_id = place_of("p2");

    // The frame's empty place opens the picker for its place, as a place button does.
    Mannequin::touch_actions.pick_friend("p3");
    frames(1);
    ASSERT_TRUE(picker_open());
    EXPECT_EQ(Menu::current_selected_player, "p3");
    // The row is found by its data and tapped directly: its id has a slash in it, which a path
    // such as "pax_list/..." would take for a step to a child.
    for (auto* row : Menu::pax_list->renderers())
        if (vx::Json::text(*row->data().get<nlohmann::json>(), "id") == "../x")
            touches.tap(*row);
    frames(1);
    // Waits for the refusal to come back; the dialog is closed next so that only the picker and
    // the places are left to check.
    settle();
    Dialog::close();
    EXPECT_FALSE(picker_open());
    EXPECT_FALSE(Popup::is_shown());
    EXPECT_EQ(place_of("p3"), "");
    EXPECT_EQ(place_of("p2"), friend_id) << "p2 is untouched";
    // A refusal is not the same as a friend without an avatar, so it must not start the making of
    // one.
    EXPECT_FALSE(Menu::bCreateMode);
}

}
