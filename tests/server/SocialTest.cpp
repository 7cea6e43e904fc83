#include "RawConnection.h"
#include "SmallDisk.h"
#include "TestBackEnd.h"

#include "platform/codec/Tokens.h"
#include "server/SocialStandIn.h"

#include "platform/codec/FormEncoding.h"

#include <gtest/gtest.h>

namespace {

// The text after marker up to the first of the end characters; empty when marker is absent.
std::string after(std::string const& text, std::string const& marker, char const* end = "\"")
{
    auto at = text.find(marker);
    if (at == std::string::npos)
        return {};
    at += marker.size();
    // With "?code=ab&state=s", marker "?code=" and end "&", at becomes 6, the end is found at 8
    // and "ab" is returned. If no end character follows, the count is larger than what is left and
    // substr returns the rest of the text.
    return text.substr(at, text.find_first_of(end, at) - at);
}

std::string replaced(std::string text, std::string const& from, std::string const& to)
{
    auto at = text.find(from);
    // Changes the first match and hands the text back unaltered when there is none. A test case
    // whose from text no longer occurs in the query would therefore send a valid request.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string const REDIRECT = "http://127.0.0.1:45678/callback";
// The authorize query carries the S256 challenge of this text and exchange sends the text itself,
// so both have to use the same constant.
std::string const VERIFIER = "a-verifier-of-enough-length-to-pass-the-rfc-7636-minimum-43";
// Past the bound of what one owner may hold.
constexpr int LOADS = vx::SocialStandIn::MAX_TICKETS_PER_OWNER + 5;

// Drives the browser side of the sign-in the way a user would: the consent page, then the form.
class SocialTest : public ::testing::Test {
protected:
    // Must be declared before http, which is a reference obtained through it.
    TestBackEnd server;
    httplib::Client& http = server.client().http();

    std::string authorize_query(std::string const& scope, std::string const& redirect = REDIRECT)
    {
        // Redirect and scope are escaped so that a redirect with a query of its own, such as
        // "/cb?x=1", remains one parameter.
        return "/social/oauth/authorize?response_type=code&client_id=vexamo-desktop&redirect_uri="
            + vx::FormEncoding::escape(redirect) + "&scope=" + vx::FormEncoding::escape(scope)
            + "&state=st-4815&code_challenge=" + vx::Tokens::pkce_challenge(VERIFIER) + "&code_challenge_method=S256";
    }

    // Returns the Location of the decision's redirect; the cookie goes to browser_cookie.
    std::string consent(
        std::string const& user, std::vector<std::string> const& permissions, std::string const& decision)
    {
        // The page always asks for the same three permissions; the permissions argument is what
        // the user ticks. Whatever is left out ends up declined.
        auto page = http.Get(authorize_query("email,publish_actions,user_friends").c_str());
        EXPECT_TRUE(page && page->status == 200);
        // The hidden form id ties the decision to this page, so every consent has to open a page
        // of its own first.
        auto request = after(page->body, "name=\"request\" value=\"");
        EXPECT_FALSE(request.empty());
        std::vector<vx::FormField> fields { { "request", request }, { "user", user }, { "decision", decision } };
        // The field is repeated once for each permission, as a browser sends ticked boxes of one
        // name.
        for (auto const& permission : permissions)
            fields.push_back({ "permission", permission });
        auto reply = http.Post(
            "/social/oauth/authorize", vx::FormEncoding::encode(fields), "application/x-www-form-urlencoded");
        EXPECT_TRUE(reply && reply->status == 302);
        browser_cookie = reply->get_header_value("Set-Cookie");
        // Keeps the "name=value" part before the first semicolon, which is what a Cookie header
        // sends back; the attributes after it are for the browser.
        browser_cookie = browser_cookie.substr(0, browser_cookie.find(';'));
        return reply->get_header_value("Location");
    }

    // Finds a code that comes first in the query, as it does after REDIRECT, which has no query
    // itself. A denied request has no code and gives an empty string.
    static std::string code_of(std::string const& location) { return after(location, "?code=", "&"); }

    httplib::Result exchange(std::string const& code, std::string const& verifier = VERIFIER)
    {
        // The redirect and client id repeat those of the authorize request; the verifier is the
        // one part that a test can vary.
        return http.Post("/social/oauth/token",
            vx::FormEncoding::encode({ { "grant_type", "authorization_code" }, { "code", code },
                { "redirect_uri", REDIRECT }, { "client_id", "vexamo-desktop" }, { "code_verifier", verifier } }),
            "application/x-www-form-urlencoded");
    }

    std::string sign_in(std::string const& user, std::vector<std::string> const& permissions)
    {
        // Leaves browser_cookie set for this user, and some tests sign in for that alone and drop
        // the token.
        auto reply = exchange(code_of(consent(user, permissions, "allow")));
        EXPECT_TRUE(reply && reply->status == 200);
        return nlohmann::json::parse(reply->body)["access_token"];
    }

    nlohmann::json graph(std::string const& path, std::string const& token, int expected = 200)
    {
        auto reply = http.Get(path.c_str(), { { "Authorization", "Bearer " + token } });
        EXPECT_TRUE(reply);
        EXPECT_EQ(reply->status, expected) << path << " " << reply->body;
        // The body is parsed whatever the status, so refusals asked for through this helper must
        // be JSON too.
        return nlohmann::json::parse(reply->body);
    }

    std::string browser_cookie;
};

TEST_F(SocialTest, TheSignInFlowGivesATokenOnceForTheRightVerifier)
{
    auto location = consent("100001", { "email", "user_friends" }, "allow");
    // rfind with position 0 can match just at the start, so a result of 0 means that the location
    // begins with this text.
    EXPECT_EQ(location.rfind(REDIRECT + "?code=", 0), 0u) << location;
    auto policy = http.Get(authorize_query("email").c_str())->get_header_value("Content-Security-Policy");
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << "no other page may frame it";
    EXPECT_NE(location.find("state=st-4815"), std::string::npos) << "the state comes back as it was sent";

    auto code = code_of(location);
    // Fifty characters are within the length RFC 7636 allows, so the verifier is refused for not
    // matching and not for its size.
    auto wrong = exchange(code, std::string(50, 'x'));
    EXPECT_EQ(wrong->status, 400);
    EXPECT_EQ(exchange(code)->status, 400) << "a code is spent by its first use, even a wrong one";

    auto fresh = code_of(consent("100001", { "email" }, "allow"));
    auto reply = exchange(fresh);
    ASSERT_EQ(reply->status, 200);
    auto token = nlohmann::json::parse(reply->body);
    EXPECT_EQ(token["user_id"], "100001");
    EXPECT_EQ(token["token_type"], "bearer");
    EXPECT_EQ(exchange(fresh)->status, 400) << "and a good one cannot be replayed";

    // A denial still goes back to the app with its state, so that the app can match the answer to
    // its request.
    EXPECT_EQ(consent("100001", {}, "deny"), REDIRECT + "?error=access_denied&state=st-4815");
}

TEST_F(SocialTest, BadAuthorizationRequestsAreRefused)
{
    struct Case {
        std::string query;
        int status;
        char const* location;
    };
    auto base = authorize_query("email");
    Case cases[] = {
        { authorize_query("email", "https://evil.example/cb"), 400, "" },
        { authorize_query("email", "http://192.168.1.5:80/cb"), 400, "" },
        { authorize_query("email", "http://evil.example\\@127.0.0.1/cb"), 400, "" },
        { authorize_query("email", "http://evil.example@127.0.0.1/cb"), 400, "" },
        { authorize_query("email", "http://127.0.0.1.evil.example/cb"), 400, "" },
        { authorize_query("email", "http://2130706433/cb"), 400, "" },
        { replaced(base, "client_id=vexamo-desktop", "client_id=other"), 400, "" },
        { replaced(base, "S256", "plain"), 302, "error=invalid_request" },
        { replaced(base, "&state=st-4815", ""), 302, "error=invalid_request" },
        { authorize_query("email,manage_pages"), 302, "error=invalid_scope" },
    };
    for (auto const& c : cases) {
        auto reply = http.Get(c.query.c_str());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status) << c.query;
        // An empty location is found in any header, so for the 400 cases the status is the real
        // check.
        EXPECT_NE(reply->get_header_value("Location").find(c.location), std::string::npos) << c.query;
        if (c.status == 302) {
            EXPECT_EQ(reply->get_header_value("Location").rfind(REDIRECT, 0), 0u);
        }
    }
}

TEST_F(SocialTest, GraphPathsAnswerTheFieldsAskedForBehindTheBearerToken)
{
    auto token = sign_in("100001", { "email", "user_friends" });
    // %7B and %7D are braces: "{url}" asks for that one field of the picture, and the exact
    // comparison below would fail if width or height came along.
    auto me = graph("/social/me?fields=email,name,gender,picture.type(large).width(150).height(150)%7Burl%7D", token);
    EXPECT_EQ(me["id"], "100001");
    EXPECT_EQ(me["email"], "aiko@example.test");
    EXPECT_EQ(me["gender"], "female");
    EXPECT_EQ(me["picture"]["data"], nlohmann::json({ { "url", server.base_url() + "social/picture/100001" } }));
    auto picture = http.Get("/social/picture/100001");
    ASSERT_TRUE(picture);
    // A PNG starts with the byte 0x89 and then these three letters, hence the offset of 1.
    EXPECT_EQ(picture->body.substr(1, 3), "PNG");

    auto friends = graph("/social/me/friends?fields=name,gender,installed,picture", token)["data"];
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0]["id"], "100002");
    EXPECT_EQ(friends[0]["installed"], true);
    // Asked for without braces, the picture brings its size as well as its url.
    EXPECT_EQ(friends[0]["picture"]["data"]["width"], 150);
    auto invitable = graph("/social/me/invitable_friends?fields=name,picture", token)["data"];
    ASSERT_EQ(invitable.size(), 2u);
    EXPECT_FALSE(invitable[0].contains("installed"));

    std::map<std::string, std::string> permissions;
    // Held in a variable because the loop runs over a part of it; a temporary would be destroyed
    // before the first pass.
    auto granted = graph("/social/me/permissions", token);
    for (auto const& entry : granted["data"])
        permissions[entry["permission"]] = entry["status"];
    EXPECT_EQ(permissions["email"], "granted");
    // consent asked for this one and the user did not tick it, so it is reported as declined and
    // not left out.
    EXPECT_EQ(permissions["publish_actions"], "declined");

    // An unknown field is an error in the request, 400, while a bad or absent token gives 401.
    graph("/social/me?fields=name,password", token, 400);
    graph("/social/me", "not-a-token", 401);
    EXPECT_EQ(http.Get("/social/me")->status, 401);
    // Once signed in, a user counts as having the app for their friends.
    auto ben = sign_in("100002", { "user_friends" });
    EXPECT_FALSE(graph("/social/me", ben).contains("email")) << "e-mail needs its permission";
}

TEST_F(SocialTest, PhotosNeedThePublishingPermissionAndAreKeptInTheDataFolder)
{
    auto reader = sign_in("100002", { "email" });
    auto publisher = sign_in("100001", { "publish_actions" });
    // The first bytes are those of a JPEG and the rest is plain text, so the upload is accepted on
    // its opening bytes. The space also ends the last hex escape.
    std::string jpeg = "\xFF\xD8\xFF\xE0 not really a picture";
    httplib::MultipartFormDataItems upload {
        { "image", jpeg, "emoji.jpg", "image/jpeg" },
        { "message", "Hi, I'm Aiko!", "", "" },
        { "fileName", "Hi, I'm Aiko!", "", "" },
        { "tags", R"([{"tag_uid": "100001", "x": 10, "y": 20}])", "", "" },
    };
    auto refused = http.Post("/social/me/photos", { { "Authorization", "Bearer " + reader } }, upload);
    EXPECT_EQ(refused->status, 403);
    // The file name and the image/jpeg type stay as they were, so the refusal comes from the
    // content.
    auto not_a_picture = upload;
    not_a_picture[0].content = "GIF89a";
    EXPECT_EQ(
        http.Post("/social/me/photos", { { "Authorization", "Bearer " + publisher } }, not_a_picture)->status, 400);

    auto stored = http.Post("/social/me/photos", { { "Authorization", "Bearer " + publisher } }, upload);
    ASSERT_EQ(stored->status, 200) << stored->body;
    std::string id = nlohmann::json::parse(stored->body)["id"];
    auto folder = server.files().data() / "photos" / "100001";
    EXPECT_EQ(vx::ContentFolder::read_file(folder / (id + ".jpg")), jpeg);
    auto meta = nlohmann::json::parse(*vx::ContentFolder::read_file(folder / (id + ".json")));
    // Masked to the nine permission bits, the mode has to be exactly 0700 on both the user's
    // folder and the one above: nothing for group or others.
    for (auto const& owner_only : { folder.parent_path(), folder })
        EXPECT_EQ(std::filesystem::status(owner_only).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
    EXPECT_EQ(meta["message"], "Hi, I'm Aiko!");
    EXPECT_EQ(meta["tags"][0]["tag_uid"], "100001");
}

TEST_F(SocialTest, OnAFullDiskAPhotoIsRefusedAndNothingOfItKept)
{
    auto publisher = sign_in("100001", { "publish_actions" });
    // Mounted over the photos folder alone, after the sign-in, so the rest of the data folder
    // keeps its room and the photo is what fails.
    SmallDisk photos(server.files().data() / "photos", 64 * 1024);
    if (!photos.mounted())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    auto upload = [&](std::size_t image_bytes, std::size_t message_bytes) {
        httplib::MultipartFormDataItems items { { "image", "\xFF\xD8\xFF" + std::string(image_bytes, 'j'), "a.jpg",
                                                    "image/jpeg" },
            { "message", std::string(message_bytes, 'm'), "", "" } };
        return http.Post("/social/me/photos", { { "Authorization", "Bearer " + publisher } }, items);
    };
    // The picture larger than the disk; then one that fits, with no room left for what goes beside it.
    for (auto [image, message] : { std::pair(200 * 1024, 0), std::pair(62 * 1024, 2048) }) {
        // The disk has 65536 bytes. The first picture, about 200 KB, cannot fit. The second is 62
        // * 1024 + 3 = 63491 bytes, which with 4 KB pages takes all sixteen, so the 2048-byte
        // message beside it finds no page left.
        auto refused = upload(image, message);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 503) << refused->body;
        EXPECT_NE(refused->body.find("nothing was kept"), std::string::npos) << refused->body;
        // The user's folder may stay, but no picture, whole or partial, may be left in it.
        EXPECT_EQ(photos.names(), std::vector<std::string> { "100001" }) << image;
    }
    // Fits only if the refused uploads have given their space back.
    auto stored = upload(1000, 10);
    EXPECT_EQ(stored->status, 200) << stored->body;
    // The user's folder, the picture and its JSON file: names() counts folders too.
    EXPECT_EQ(photos.names().size(), 3u);
}

TEST_F(SocialTest, TheInvitationDialogAnswersOnTheRedirect)
{
    // Called for the cookie it leaves in browser_cookie; the dialog goes by that and not by a
    // bearer token.
    sign_in("100001", { "user_friends" });
    auto dialog = [&](std::string const& to, std::string const& decision) {
        auto page
            = http.Get(("/social/dialog/apprequests?app_id=vexamo-desktop&to=" + to
                           + "&message=Come%20play&title=Invite&redirect_uri=" + vx::FormEncoding::escape(REDIRECT))
                           .c_str(),
                { { "Cookie", browser_cookie } });
        // A redirect in place of the page means that the request was turned down before the user
        // was asked, so the error is already in Location.
        if (page->status == 302)
            return page->get_header_value("Location");
        auto id = after(page->body, "name=\"dialog\" value=\"");
        EXPECT_FALSE(id.empty()) << page->body;
        // No cookie is sent here; the id taken from the page is what links the decision to the
        // dialog.
        auto reply = http.Post("/social/dialog/apprequests",
            vx::FormEncoding::encode({ { "dialog", id }, { "decision", decision } }),
            "application/x-www-form-urlencoded");
        return reply->get_header_value("Location");
    };
    // The client library hands Location over percent-decoded.
    EXPECT_NE(dialog("100003", "send").find("to[0]=100003"), std::string::npos);
    EXPECT_NE(dialog("100003", "cancel").find("error_code=4201"), std::string::npos);
    EXPECT_NE(dialog("999999", "send").find("error_code=100"), std::string::npos) << "only friends can be invited";
    // With a cookie the server does not know there is no signed-in user, and the answer is a 401
    // instead of a redirect.
    browser_cookie = "vx_social=forged";
    EXPECT_EQ(
        http.Get("/social/dialog/apprequests?app_id=vexamo-desktop&to=100003&redirect_uri=http%3A%2F%2F127.0.0.1%2Fcb",
                { { "Cookie", browser_cookie } })
            ->status,
        401);
}

// A browser holds a form's redirect to form-action as well, so a policy of 'self' alone would
// stop the answer on its way to the app: each page names exactly its own request's redirect.
TEST_F(SocialTest, ThePagesFormsMayAnswerOnlyTheirOwnRedirectOrigin)
{
    auto form_action = [](httplib::Result const& page) {
        return after(page->get_header_value("Content-Security-Policy"), "form-action ", ";");
    };
    for (auto const& [redirect, origin] : std::vector<std::pair<std::string, std::string>> {
             { REDIRECT, "http://127.0.0.1:45678" }, { "http://localhost:9/cb?x=1", "http://localhost:9" } }) {
        auto page = http.Get(authorize_query("email", redirect).c_str());
        ASSERT_EQ(page->status, 200) << redirect;
        EXPECT_EQ(form_action(page), "'self' " + origin) << redirect;
    }
    auto refused = http.Get(authorize_query("email", "http://example.com/cb").c_str());
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(form_action(refused), "'self'") << "a refused redirect is named nowhere";

    // The dialog below uses port 5555 where the sign-in used 45678, so a policy carried over from
    // the sign-in would be noticed.
    sign_in("100001", { "user_friends" });
    auto dialog = http.Get(("/social/dialog/apprequests?app_id=vexamo-desktop&to=100003&redirect_uri="
                               + vx::FormEncoding::escape("http://127.0.0.1:5555/callback"))
                               .c_str(),
        { { "Cookie", browser_cookie } });
    ASSERT_EQ(dialog->status, 200);
    EXPECT_EQ(form_action(dialog), "'self' http://127.0.0.1:5555");
}

TEST_F(SocialTest, CodesExpireWithTheClock)
{
    auto code = code_of(consent("100001", { "email" }, "allow"));
    // One millisecond past the lifetime. The code has not been tried before, so it cannot be
    // refused as already spent.
    server.calendar.advance(vx::SocialStandIn::CODE_LIFETIME_MS + 1);
    EXPECT_EQ(exchange(code)->status, 400);
}

// Someone else, from another address, going through the sign-in as fast as a script can.
class Stranger {
public:
    explicit Stranger(std::string const& base_url)
        : m_connection(base_url, "127.0.0.2")
    {
    }

    std::string open_page(std::string const& query)
    {
        // Each request is followed by reading its reply before the next is sent, which keeps the
        // two in step on the one connection.
        m_connection.send("GET " + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        auto page = m_connection.reply();
        return page ? after(page->body, "name=\"request\" value=\"") : "";
    }

    // Signs the user in; true when a token came.
    bool sign_in(std::string const& query, std::string const& user)
    {
        // open_page runs while the argument is being built, so its own request and reply are
        // finished before this one is sent.
        m_connection.send(RawConnection::post("/social/oauth/authorize",
            vx::FormEncoding::encode({ { "request", open_page(query) }, { "user", user }, { "decision", "allow" } })));
        auto decided = m_connection.reply();
        // Searches the raw head of the reply. After a refusal the code is empty, the token request
        // fails as well, and the result is false.
        auto code = decided ? after(decided->head, "?code=", "&") : "";
        m_connection.send(RawConnection::post("/social/oauth/token",
            vx::FormEncoding::encode({ { "grant_type", "authorization_code" }, { "code", code },
                { "redirect_uri", REDIRECT }, { "client_id", "vexamo-desktop" }, { "code_verifier", VERIFIER } })));
        auto token = m_connection.reply();
        return token && token->status == 200;
    }

private:
    RawConnection m_connection;
};

TEST_F(SocialTest, NobodyElsesSignInsMakeRoomForAStrangersOwn)
{
    auto const query = authorize_query("email");
    auto page = http.Get(query.c_str());
    // This page and the token below are made before the load starts, so they are older than
    // everything the stranger creates and would be the first to go if room were made by age alone.
    auto victims_page = after(page->body, "name=\"request\" value=\"");
    auto victims_token = sign_in("100001", { "email" });

    Stranger stranger(server.base_url());
    auto first = stranger.open_page(query);
    // Together with first, this opens MAX_TICKETS_PER_OWNER + 6 pages from one address, so first
    // must have been dropped by the end.
    for (int i = 0; i < LOADS; ++i)
        ASSERT_FALSE(stranger.open_page(query).empty()) << i;
    // The stranger's own make room, the oldest first, and only those.
    EXPECT_EQ(http.Post("/social/oauth/authorize",
                      vx::FormEncoding::encode({ { "request", first }, { "user", "100002" }, { "decision", "deny" } }),
                      "application/x-www-form-urlencoded")
                  ->status,
        400);
    // The stranger signs in as the same user who holds victims_token. If tokens were counted by
    // user, these sign-ins would push that one out.
    for (int i = 0; i < LOADS; ++i)
        ASSERT_TRUE(stranger.sign_in(query, "100001")) << i;

    auto decided = http.Post("/social/oauth/authorize",
        vx::FormEncoding::encode({ { "request", victims_page }, { "user", "100001" }, { "decision", "allow" } }),
        "application/x-www-form-urlencoded");
    // The redirect shows that the page opened before all the load still takes its decision.
    EXPECT_EQ(decided->status, 302);
    // The default expected status of 200 is the check here: the earlier token still works.
    graph("/social/me", victims_token);
}

}
