/*
 * Runs WebSocialService through HTTP round trips: sign-in, graph calls, invitations, photo posts,
 * permission requests and a session kept between runs. The fixture's helpers start a call, run the
 * main loop until its callback has filled an optional, and hand the result back as a plain value.
 * The browser double's switches are set before a call and decide how the user answers. They stay
 * set until changed, and a signed-in session carries over to later calls, so the order of calls
 * inside a test matters.
 */
#include "ConsentBrowser.h"
#include "RunUntil.h"
#include "server/TestBackEnd.h"

#include "platform/core/SystemClock.h"
#include "platform/device/FakeLinkOpener.h"
#include "platform/net/CurlTransport.h"
#include "platform/social/WebSocialService.h"
#include "platform/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The desktop's social service against the back end's stand-in, with a browser double that
// answers the consent and invitation pages.
struct WebSocialServiceTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse: the loop needs the clock, the
    // transport needs the loop, and the service is given loop, transport and browser. Moving one
    // above what it uses would hand out an object not yet built.
    TestBackEnd server;
    vx::SystemClock clock;
    vx::MainLoop loop { clock };
    vx::CurlTransport http { loop };
    ConsentBrowser browser { server.base_url() };
    vx::WebSocialService social { loop, http, browser, options(server.base_url()) };

    // Static, because it runs while the fixture's members are still being built. The base already
    // ends in "/", so "social/" joins without another.
    static vx::WebSocialService::Options options(std::string const& base)
    {
        return { "vexamo-desktop", base + "social/", base + "social/" };
    }

    struct SignIn {
        std::optional<vx::SocialSession> session;
        std::string error;
    };
    // The optional tells no answer yet from an answer without a session. If the time limit is
    // reached, the check fails and the test goes on with an empty result.
    SignIn sign_in(std::string const& permissions = "email,publish_actions,user_friends")
    {
        std::optional<SignIn> result;
        social.sign_in(permissions, [&](std::optional<vx::SocialSession> session, std::string const& error) {
            result = SignIn { std::move(session), error };
        });
        EXPECT_TRUE(run_until(loop, [&] { return result.has_value(); })) << browser.trouble();
        return result.value_or(SignIn {});
    }

    struct Graph {
        std::optional<nlohmann::json> reply;
        std::string error;
    };
    Graph graph(std::string const& path, std::string const& fields = {})
    {
        std::optional<Graph> result;
        social.graph(path, fields, [&](std::optional<nlohmann::json> reply, std::string const& error) {
            result = Graph { std::move(reply), error };
        });
        EXPECT_TRUE(run_until(loop, [&] { return result.has_value(); }));
        return result.value_or(Graph {});
    }

    using Invitation = std::pair<vx::SocialService::RequestEnd, std::string>;
    // result is written when the answer comes, so the caller's variable has to live until then.
    // Returning before the answer lets a test act while the invitation is pending.
    void start_invitation(std::string const& to, std::optional<Invitation>& result)
    {
        social.app_request(to, "Come play Vexamo with me!", "Invite a friend!",
            [&](vx::SocialService::RequestEnd end, std::string const& error) { result = Invitation(end, error); });
    }
    Invitation invite(std::string const& to)
    {
        std::optional<Invitation> result;
        start_invitation(to, result);
        EXPECT_TRUE(run_until(loop, [&] { return result.has_value(); })) << browser.trouble();
        return result.value_or(Invitation(vx::SocialService::RequestEnd::Failed, "no answer"));
    }
};

}

TEST_F(WebSocialServiceTest, ASignInGivesTheUsersSessionWithThePermissionsLeftTicked)
{
    browser.permissions = { "email", "user_friends" };
    auto result = sign_in();
    ASSERT_TRUE(result.session) << result.error;
    EXPECT_EQ(result.session->user_id, "100001");
    EXPECT_FALSE(result.session->access_token.empty());
    EXPECT_TRUE(result.session->granted.contains("email"));
    EXPECT_FALSE(result.session->granted.contains("publish_actions"));
    ASSERT_TRUE(social.session());
    EXPECT_EQ(social.session()->access_token, result.session->access_token);

    std::string const picture = "picture.type(large).width(150).height(150){url}";
    auto me = graph("/me", "email,name,gender," + picture);
    ASSERT_TRUE(me.reply) << me.error;
    EXPECT_EQ((*me.reply)["email"], "aiko@example.test");
    EXPECT_EQ((*me.reply)["picture"]["data"]["url"], server.base_url() + "social/picture/100001");
    auto friends = graph("/me/friends", "name,gender,installed," + picture);
    ASSERT_TRUE(friends.reply) << friends.error;
    EXPECT_EQ((*friends.reply)["data"][0]["id"], "100002");
    auto permissions = graph("/me/permissions");
    ASSERT_TRUE(permissions.reply) << permissions.error;
    // Four entries come back though two boxes were left ticked, so this list must not be read as
    // the granted set.
    EXPECT_EQ((*permissions.reply)["data"].size(), 4u);

    // One field the graph will not give refuses the whole call; there is no partial reply with
    // just the name.
    auto refused = graph("/me", "name,password");
    EXPECT_FALSE(refused.reply);
    EXPECT_FALSE(refused.error.empty()) << "the graph's own message comes back";
}

TEST_F(WebSocialServiceTest, ADeclinedOrImpossibleSignInGivesNoSession)
{
    auto unsigned_graph = graph("/me");
    EXPECT_EQ(unsigned_graph.error, "graph: not signed in");

    browser.allow = false;
    auto declined = sign_in();
    EXPECT_FALSE(declined.session);
    EXPECT_EQ(declined.error, "sign-in: access_denied");
    EXPECT_FALSE(social.session());

    // With nobody to offer the page to, a page no browser takes ends at once.
    vx::FakeLinkOpener no_browser;
    no_browser.set_accepts(false);
    // A second service on the same loop, with no page_unopened callback set; that is what makes
    // the refusal final here.
    vx::WebSocialService stranded(loop, http, no_browser, options(server.base_url()));
    std::optional<std::string> error;
    // An unexpected session becomes an empty text, which fails the comparison below instead of
    // leaving the wait to time out.
    stranded.sign_in("email", [&](auto session, std::string const& e) { error = session ? "" : e; });
    ASSERT_TRUE(run_until(loop, [&] { return error.has_value(); }));
    EXPECT_EQ(*error, "sign-in: no browser could be opened");
    EXPECT_FALSE(stranded.reopen_page()) << "nothing waits";
}

TEST_F(WebSocialServiceTest, APageNoBrowserTookWaitsToBeOpenedByHandOrGivenUp)
{
    // Collects the calls in order: an address when no browser took the page, an empty string when
    // the offer is withdrawn. The sizes waited for below run through three such pairs: 1 and 2 for
    // the sign-in, 3 and 4 for the abandoned invitation, 5 and 6 for the retried one.
    std::vector<std::string> offered;
    social.set_page_unopened([&](std::string const& address) { offered.push_back(address); });
    browser.missing = true;
    std::optional<SignIn> signed_in;
    social.sign_in("email", [&](auto session, std::string const& error) { signed_in = SignIn { session, error }; });
    ASSERT_TRUE(run_until(loop, [&] { return !offered.empty(); }));
    ASSERT_EQ(offered, browser.opened());
    EXPECT_FALSE(social.reopen_page()) << "still no browser";
    // The failed retry reached the browser, making two opens, but adds no second offer: the next
    // entry expected is the empty one.
    EXPECT_EQ(browser.opened().size(), 2u);
    EXPECT_FALSE(signed_in) << "the sign-in still waits";

    // The user opens the address in a browser by hand: the round trip ends as ever.
    browser.missing = false;
    // open blocks this thread until the listener has answered, and the loop does not run
    // meanwhile, so the listener has to reply without it. The loop then delivers the result.
    ASSERT_TRUE(browser.open(offered.front())) << browser.trouble();
    ASSERT_TRUE(run_until(loop, [&] { return signed_in.has_value() && offered.size() == 2; }));
    EXPECT_TRUE(signed_in->session) << signed_in->error;
    EXPECT_EQ(offered.back(), "") << "the offer is taken back";

    // An invitation given up ends cancelled, and its address leads nowhere any more.
    browser.missing = true;
    std::optional<Invitation> invited;
    start_invitation("100003", invited);
    ASSERT_TRUE(run_until(loop, [&] { return offered.size() == 3; }));
    EXPECT_NE(offered.back().find("/social/dialog/apprequests?"), std::string::npos) << offered.back();
    social.abandon_page();
    ASSERT_TRUE(run_until(loop, [&] { return invited.has_value() && offered.size() == 4; }));
    EXPECT_EQ(invited->first, vx::SocialService::RequestEnd::Cancelled);
    EXPECT_EQ(offered.back(), "");
    EXPECT_FALSE(social.reopen_page());
    // With the browser back, a false result has to come from the round trip and not from the
    // switch.
    browser.missing = false;
    EXPECT_FALSE(browser.open(offered[2])) << "the listener is closed";

    // A page the browser takes on a retry waits for its answer there.
    browser.missing = true;
    // Still holds Cancelled from the last invitation, which could otherwise pass for the new one's
    // answer.
    invited.reset();
    start_invitation("100003", invited);
    ASSERT_TRUE(run_until(loop, [&] { return offered.size() == 5; }));
    browser.missing = false;
    EXPECT_TRUE(social.reopen_page()) << browser.trouble();
    ASSERT_TRUE(run_until(loop, [&] { return invited.has_value() && offered.size() == 6; }));
    EXPECT_EQ(invited->first, vx::SocialService::RequestEnd::Sent) << invited->second;
}

TEST_F(WebSocialServiceTest, PhotosGoUpOnlyWithThePublishingPermission)
{
    browser.permissions = { "email" };
    ASSERT_TRUE(sign_in().session);
    // The space after \xE0 ends the hex escape; a hex digit there would be read as part of it.
    std::string const jpeg = "\xFF\xD8\xFF\xE0 a tiny stand-in";
    // Posts the same photo both times, so the two outcomes differ by the session's permissions
    // alone.
    auto upload = [&] {
        std::optional<Graph> result;
        social.post_photo("/me/photos", { jpeg, { { "message", "Hi!" } } },
            [&](std::optional<nlohmann::json> reply, std::string const& error) {
                result = Graph { std::move(reply), error };
            });
        EXPECT_TRUE(run_until(loop, [&] { return result.has_value(); }));
        return result.value_or(Graph {});
    };
    auto refused = upload();
    EXPECT_FALSE(refused.reply);
    EXPECT_EQ(refused.error, "publishing needs the publish_actions permission");

    browser.permissions = { "publish_actions" };
    ASSERT_TRUE(sign_in().session);
    auto stored = upload();
    ASSERT_TRUE(stored.reply) << stored.error;
    EXPECT_FALSE((*stored.reply)["id"].get<std::string>().empty());
}

TEST_F(WebSocialServiceTest, AnInvitationIsSentCancelledOrRefused)
{
    ASSERT_TRUE(sign_in().session);
    using End = vx::SocialService::RequestEnd;
    EXPECT_EQ(invite("100003"), Invitation(End::Sent, ""));
    browser.send_invitation = false;
    EXPECT_EQ(invite("100003"), Invitation(End::Cancelled, "User canceled the Dialog"));
    // send_invitation is still false, yet the end is Failed and not Cancelled: the recipient is
    // refused before the user's answer counts.
    EXPECT_EQ(invite("100009"), Invitation(End::Failed, "the recipient is not a friend"));
}

TEST_F(WebSocialServiceTest, APermissionRequestAddsToWhatIsGrantedOrKeepsTheSession)
{
    browser.permissions = { "email", "user_friends" };
    ASSERT_TRUE(sign_in().session);
    auto request = [&] {
        std::optional<vx::SocialService::PermissionEnd> end;
        social.request_permission("publish_actions", [&](vx::SocialService::PermissionEnd e) { end = e; });
        EXPECT_TRUE(run_until(loop, [&] { return end.has_value(); })) << browser.trouble();
        return end.value_or(vx::SocialService::PermissionEnd::Cancelled);
    };

    browser.allow = false;
    EXPECT_EQ(request(), vx::SocialService::PermissionEnd::Cancelled);
    ASSERT_TRUE(social.session()) << "a declined request keeps the open session";
    EXPECT_FALSE(social.session()->granted.contains("publish_actions"));

    browser.allow = true;
    browser.permissions = { "email", "publish_actions", "user_friends" };
    EXPECT_EQ(request(), vx::SocialService::PermissionEnd::Completed);
    for (auto const* permission : { "email", "publish_actions", "user_friends" })
        EXPECT_TRUE(social.session()->granted.contains(permission)) << permission;
    auto const& asked = browser.opened().back();
    // %2C is an encoded comma: the new permission comes first, then those already granted.
    EXPECT_NE(asked.find("scope=publish_actions%2Cemail%2C"), std::string::npos) << "what was granted is asked again";
    EXPECT_NE(asked.find("user_friends"), std::string::npos) << asked;
}

TEST_F(WebSocialServiceTest, ASessionIsKeptForTheNextRunWhileTheNetworkTakesItsToken)
{
    // One in-memory store outlives the services, so each call of run() stands for a new start of
    // the app on the same saved data.
    vx::KeyValueStore store(":memory:");
    std::int64_t wall_ms = 1'700'000'000'000;
    auto options_kept = options(server.base_url());
    options_kept.store = &store;
    // Captured by reference, so changing wall_ms moves the device's time for every service built
    // by run(). The server's calendar is separate and is moved on its own.
    options_kept.wall_clock_ms = [&] { return wall_ms; };
    auto run = [&] { return std::make_unique<vx::WebSocialService>(loop, http, browser, options_kept); };
    auto sign_in_on = [&](vx::WebSocialService& service) {
        std::optional<vx::SocialSession> session;
        // A refused sign-in is an answer without a session, so a flag of its own marks the end.
        bool done = false;
        service.sign_in("email,user_friends", [&](auto given, std::string const&) {
            session = given;
            done = true;
        });
        EXPECT_TRUE(run_until(loop, [&] { return done; })) << browser.trouble();
        return session;
    };
    auto graph_on = [&](vx::WebSocialService& service) {
        std::optional<bool> answered;
        service.graph("/me", "", [&](auto reply, std::string const&) { answered = reply.has_value(); });
        EXPECT_TRUE(run_until(loop, [&] { return answered.has_value(); }));
        return answered.value_or(false);
    };

    auto first = run();
    auto signed_in = sign_in_on(*first);
    ASSERT_TRUE(signed_in);
    EXPECT_EQ(signed_in->expires_ms, wall_ms + vx::SocialStandIn::TOKEN_LIFETIME_MS);

    // The next run has it without a browser, and the network takes its token.
    auto next = run();
    ASSERT_TRUE(next->session());
    EXPECT_EQ(next->session()->access_token, signed_in->access_token);
    EXPECT_EQ(next->session()->user_id, "100001");
    EXPECT_EQ(next->session()->granted, signed_in->granted);
    EXPECT_TRUE(graph_on(*next));

    // Lapsed by the device's clock: gone, and gone from the store for the runs after.
    wall_ms += vx::SocialStandIn::TOKEN_LIFETIME_MS;
    // The time now equals expires_ms exactly, so a session has lapsed at its expiry and not just
    // after it.
    EXPECT_FALSE(next->session());
    EXPECT_FALSE(run()->session());
    EXPECT_FALSE(store.get(vx::WebSocialService::STORE_AREA, vx::WebSocialService::STORE_KEY));

    // Lapsed by the network's clock only: its 401 forgets the session here and in the store.
    auto again = run();
    ASSERT_TRUE(sign_in_on(*again));
    // wall_ms stays put, so by the device's clock the session is still good; the refused graph
    // call is what ends it.
    server.calendar.advance(vx::SocialStandIn::TOKEN_LIFETIME_MS);
    EXPECT_FALSE(graph_on(*again));
    EXPECT_FALSE(again->session());
    EXPECT_FALSE(run()->session());

    // Signing out forgets it too.
    ASSERT_TRUE(sign_in_on(*again));
    again->sign_out();
    EXPECT_FALSE(again->session());
    EXPECT_FALSE(run()->session());

    // A kept session this version cannot read is dropped.
    store.set(vx::WebSocialService::STORE_AREA, vx::WebSocialService::STORE_KEY, "{not json");
    // Building the service on unreadable data must not throw; it starts signed out and clears the
    // entry.
    EXPECT_FALSE(run()->session());
    EXPECT_FALSE(store.get(vx::WebSocialService::STORE_AREA, vx::WebSocialService::STORE_KEY));
}
