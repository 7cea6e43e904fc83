/*
 * Runs the desktop social service against a test back end over real HTTP, with the browser double
 * answering the pages. The fixture's helpers turn each callback into a return value: they start
 * the call, run the main loop until the callback has stored its result, and hand that back. Tests
 * steer the outcome by setting the browser double's fields before a call. Most calls need a
 * sign-in first, as the session lives in the service and the cookie in the browser.
 */
#include "ConsentBrowser.h"
#include "RunUntil.h"
#include "server/TestBackEnd.h"

#include "platform/core/SystemClock.h"
#include "platform/device/FakeLinkOpener.h"
#include "platform/net/CurlTransport.h"
#include "platform/social/WebSocialService.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The desktop's social service against the back end's stand-in, with a browser double that
// answers the consent and invitation pages.
struct WebSocialServiceTest : ::testing::Test {
    // The order of these members matters: each is built from those above it and destroyed before
    // them, so the service goes first and the server last.
    TestBackEnd server;
    vx::SystemClock clock;
    vx::MainLoop loop { clock };
    vx::CurlTransport http { loop };
    ConsentBrowser browser { server.base_url() };
    vx::WebSocialService social { loop, http, browser, options(server.base_url()) };

    // Static, so that it can be called while the members are still being initialised. The base
    // already ends in a slash, so the paths are simply appended.
    static vx::WebSocialService::Options options(std::string const& base)
    {
        return { "vexamo-desktop", base + "social/", base + "social/" };
    }

    struct SignIn {
        std::optional<vx::SocialSession> session;
        std::string error;
    };
    // The argument is what the app asks for; what the user leaves ticked is set separately on the
    // browser double.
    SignIn sign_in(std::string const& permissions = "email,publish_actions,user_friends")
    {
        std::optional<SignIn> result;
        // The session is moved out of the callback's argument, which the service hands over by
        // value.
        social.sign_in(permissions, [&](std::optional<vx::SocialSession> session, std::string const& error) {
            result = SignIn { std::move(session), error };
        });
        // The double's own account of what went wrong is added to the failure, since a page that
        // did not answer is otherwise seen only as a wait that ran out.
        EXPECT_TRUE(run_until(loop, [&] { return result.has_value(); })) << browser.trouble();
        return result.value_or(SignIn {});
    }

    struct Graph {
        std::optional<nlohmann::json> reply;
        std::string error;
    };
    // Waits for one call to the graph. A refusal comes back as an empty reply with the error set,
    // so callers check the reply first.
    Graph graph(std::string const& path, std::string const& fields = {})
    {
        std::optional<Graph> result;
        social.graph(path, fields, [&](std::optional<nlohmann::json> reply, std::string const& error) {
            result = Graph { std::move(reply), error };
        });
        EXPECT_TRUE(run_until(loop, [&] { return result.has_value(); }));
        return result.value_or(Graph {});
    }

    // The pair holds whether the invitation was sent and the error text, which is empty on
    // success.
    std::pair<bool, std::string> invite(std::string const& to)
    {
        std::optional<std::pair<bool, std::string>> result;
        social.app_request(to, "Come play Vexamo with me!", "Invite a friend!",
            [&](bool sent, std::string const& error) { result = std::pair(sent, error); });
        EXPECT_TRUE(run_until(loop, [&] { return result.has_value(); })) << browser.trouble();
        return result.value_or(std::pair(false, "no answer"));
    }
};

}

TEST_F(WebSocialServiceTest, ASignInGivesTheUsersSessionWithThePermissionsLeftTicked)
{
    // Less than sign_in asks for: publish_actions is requested but not ticked, so it must be
    // absent from what is granted.
    browser.permissions = { "email", "user_friends" };
    auto result = sign_in();
    ASSERT_TRUE(result.session) << result.error;
    EXPECT_EQ(result.session->user_id, "100001");
    EXPECT_FALSE(result.session->access_token.empty());
    EXPECT_TRUE(result.session->granted.contains("email"));
    EXPECT_FALSE(result.session->granted.contains("publish_actions"));
    ASSERT_TRUE(social.session());
    // The session given to the callback and the one the service keeps must carry the same token.
    EXPECT_EQ(social.session()->access_token, result.session->access_token);

    std::string const picture = "picture.type(large).width(150).height(150){url}";
    auto me = graph("/me", "email,name,gender," + picture);
    ASSERT_TRUE(me.reply) << me.error;
    EXPECT_EQ((*me.reply)["email"], "aiko@example.test");
    // The picture's address is built on the back end's own base, so it differs from run to run and
    // cannot be written out here.
    EXPECT_EQ((*me.reply)["picture"]["data"]["url"], server.base_url() + "social/picture/100001");
    auto friends = graph("/me/friends", "name,gender,installed," + picture);
    ASSERT_TRUE(friends.reply) << friends.error;
    EXPECT_EQ((*friends.reply)["data"][0]["id"], "100002");
    auto permissions = graph("/me/permissions");
    ASSERT_TRUE(permissions.reply) << permissions.error;
    // More entries than the two permissions left ticked.
    EXPECT_EQ((*permissions.reply)["data"].size(), 4u);

    // One field the graph does not give out is enough to refuse the whole call, although "name"
    // alone would be allowed.
    auto refused = graph("/me", "name,password");
    EXPECT_FALSE(refused.reply);
    EXPECT_FALSE(refused.error.empty()) << "the graph's own message comes back";
}

TEST_F(WebSocialServiceTest, ADeclinedOrImpossibleSignInGivesNoSession)
{
    // Comes before any sign-in, while the service has no session to send.
    auto unsigned_graph = graph("/me");
    EXPECT_EQ(unsigned_graph.error, "graph: not signed in");

    // The double still loads the page and posts its form, with "deny" in place of "allow".
    browser.allow = false;
    auto declined = sign_in();
    EXPECT_FALSE(declined.session);
    EXPECT_EQ(declined.error, "sign-in: access_denied");
    EXPECT_FALSE(social.session());

    // A second service on the same loop and transport, whose opener turns every address down.
    vx::FakeLinkOpener no_browser;
    no_browser.set_accepts(false);
    vx::WebSocialService stranded(loop, http, no_browser, options(server.base_url()));
    std::optional<std::string> error;
    // A session would be stored as an empty text, so the wait still ends and the comparison below
    // fails at once.
    stranded.sign_in("email", [&](auto session, std::string const& e) { error = session ? "" : e; });
    ASSERT_TRUE(run_until(loop, [&] { return error.has_value(); }));
    EXPECT_EQ(*error, "sign-in: no browser could be opened");
}

TEST_F(WebSocialServiceTest, PhotosGoUpOnlyWithThePublishingPermission)
{
    browser.permissions = { "email" };
    ASSERT_TRUE(sign_in().session);
    // The space after the last escape is needed: the letter a is a hex digit and would otherwise
    // be read as part of it.
    std::string const jpeg = "\xFF\xD8\xFF\xE0 a tiny stand-in";
    // Called twice with the same photo, so the permission is the only thing that differs between
    // the two results.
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

    // Signs in again with only the publishing permission ticked; the new session is the one the
    // second upload uses.
    browser.permissions = { "publish_actions" };
    ASSERT_TRUE(sign_in().session);
    auto stored = upload();
    ASSERT_TRUE(stored.reply) << stored.error;
    EXPECT_FALSE((*stored.reply)["id"].get<std::string>().empty());
}

TEST_F(WebSocialServiceTest, AnInvitationIsSentCancelledOrRefused)
{
    // Gives the browser double the cookie it sends with the invitation pages.
    ASSERT_TRUE(sign_in().session);
    EXPECT_EQ(invite("100003"), std::pair(true, std::string()));
    browser.send_invitation = false;
    EXPECT_EQ(invite("100003"), std::pair(false, std::string("User canceled the Dialog")));
    // The double is still set to cancel, yet the error is about the recipient, so that check wins
    // over the user's answer.
    EXPECT_EQ(invite("100009"), std::pair(false, std::string("the recipient is not a friend")));
}

TEST_F(WebSocialServiceTest, APermissionRequestAddsToWhatIsGrantedOrKeepsTheSession)
{
    // Starts without publish_actions, the permission the requests below ask for.
    browser.permissions = { "email", "user_friends" };
    ASSERT_TRUE(sign_in().session);
    auto request = [&] {
        std::optional<vx::SocialService::PermissionEnd> end;
        social.request_permission("publish_actions", [&](vx::SocialService::PermissionEnd e) { end = e; });
        EXPECT_TRUE(run_until(loop, [&] { return end.has_value(); })) << browser.trouble();
        return end.value_or(vx::SocialService::PermissionEnd::Cancelled);
    };

    // Declining comes first, while the permission is still missing, so the session can be seen to
    // stay as it was.
    browser.allow = false;
    EXPECT_EQ(request(), vx::SocialService::PermissionEnd::Cancelled);
    ASSERT_TRUE(social.session()) << "a declined request keeps the open session";
    EXPECT_FALSE(social.session()->granted.contains("publish_actions"));

    browser.allow = true;
    browser.permissions = { "email", "publish_actions", "user_friends" };
    EXPECT_EQ(request(), vx::SocialService::PermissionEnd::Completed);
    // The earlier permissions must survive the request beside the new one.
    for (auto const* permission : { "email", "publish_actions", "user_friends" })
        EXPECT_TRUE(social.session()->granted.contains(permission)) << permission;
    auto const& asked = browser.opened().back();
    // %2C is an encoded comma: the new permission stands first, and the ones already granted
    // follow it in the same scope.
    EXPECT_NE(asked.find("scope=publish_actions%2Cemail%2C"), std::string::npos) << "what was granted is asked again";
    EXPECT_NE(asked.find("user_friends"), std::string::npos) << asked;
}
