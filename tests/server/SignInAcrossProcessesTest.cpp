#include "TestBackEnd.h"
#include "TestPostgres.h"

#include "server/SocialStandIn.h"

#include "platform/codec/FormEncoding.h"
#include "platform/codec/Tokens.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;

std::string const REDIRECT = "http://127.0.0.1:45678/callback";
std::string const VERIFIER(50, 'v');

std::string after(std::string const& text, std::string const& marker, char const* end)
{
    return GameClient::between(text, marker, end);
}

// Two processes of one deployment on one store, the second started minutes after the first:
// each has its own clock, while the wall clock they share moves for both.
class SignInAcrossProcessesTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        if (auto why = TestPostgres::unavailable(GetParam()); !why.empty())
            GTEST_SKIP() << why;
        if (GetParam() == "postgresql")
            m_postgres.emplace();
        older = std::make_unique<TestBackEnd>(m_postgres ? m_postgres->url() : "");
        pass(minutes(30));
        newer = std::make_unique<TestBackEnd>(*older);
    }

    // Time passes for the wall clock and for every running process alike.
    void pass(milliseconds step)
    {
        older->calendar.advance(step.count());
        for (auto* server : { older.get(), newer.get() }) {
            if (server)
                server->clock.advance(step);
        }
    }

    // The consent page's one-time form id.
    static std::string open_page(TestBackEnd& server)
    {
        auto query = "/social/oauth/authorize?response_type=code&client_id=vexamo-desktop&redirect_uri="
            + vx::FormEncoding::escape(REDIRECT) + "&scope=user_friends&state=s1&code_challenge="
            + vx::Tokens::pkce_challenge(VERIFIER) + "&code_challenge_method=S256";
        auto page = server.client().http().Get(query.c_str());
        EXPECT_TRUE(page && page->status == 200);
        return page ? after(page->body, "name=\"request\" value=\"", "\"") : "";
    }

    // The code the decision redirects with; empty when the page was refused.
    static std::string allow(TestBackEnd& server, std::string const& request)
    {
        auto decided = server.client().http().Post("/social/oauth/authorize",
            vx::FormEncoding::encode({ { "request", request }, { "user", "100001" }, { "decision", "allow" } }),
            "application/x-www-form-urlencoded");
        if (!decided || decided->status != 302)
            return {};
        return after(decided->get_header_value("Location"), "?code=", "&");
    }

    // The access token; empty when the code was refused.
    static std::string redeem(TestBackEnd& server, std::string const& code)
    {
        auto token = server.client().http().Post("/social/oauth/token",
            vx::FormEncoding::encode({ { "grant_type", "authorization_code" }, { "code", code },
                { "redirect_uri", REDIRECT }, { "client_id", "vexamo-desktop" }, { "code_verifier", VERIFIER } }),
            "application/x-www-form-urlencoded");
        if (!token || token->status != 200)
            return {};
        return nlohmann::json::parse(token->body)["access_token"];
    }

    static bool accepted(TestBackEnd& server, std::string const& token)
    {
        auto me = server.client().http().Get("/social/me", { { "Authorization", "Bearer " + token } });
        return me && me->status == 200;
    }

    std::optional<TestPostgres> m_postgres;
    std::unique_ptr<TestBackEnd> older;
    std::unique_ptr<TestBackEnd> newer;
};

TEST_P(SignInAcrossProcessesTest, ASignInBegunOnEitherProcessFinishesOnTheOther)
{
    // Opening a page on the older process must not take away the newer one's pages.
    auto on_newer = open_page(*newer);
    auto on_older = open_page(*older);
    auto code = allow(*older, on_newer);
    ASSERT_FALSE(code.empty()) << "a page of the newer process was refused by the older one";
    auto token = redeem(*newer, code);
    ASSERT_FALSE(token.empty());
    EXPECT_TRUE(accepted(*older, token));

    auto second = allow(*newer, on_older);
    ASSERT_FALSE(second.empty()) << "a page of the older process was refused by the newer one";
    EXPECT_FALSE(redeem(*older, second).empty());
}

TEST_P(SignInAcrossProcessesTest, EveryExpiryIsWallClockTimeOnEveryProcessAndAfterARestart)
{
    auto request = open_page(*newer);
    pass(milliseconds(vx::SocialStandIn::CODE_LIFETIME_MS + 1));
    EXPECT_TRUE(allow(*older, request).empty());

    auto token = redeem(*older, allow(*older, open_page(*older)));
    ASSERT_FALSE(token.empty());
    // The older process goes; one started in its place has been up for no time at all.
    older.reset();
    older = std::make_unique<TestBackEnd>(*newer);
    EXPECT_TRUE(accepted(*older, token));
    pass(milliseconds(vx::SocialStandIn::TOKEN_LIFETIME_MS - 1000));
    EXPECT_TRUE(accepted(*older, token));
    pass(milliseconds(1001));
    EXPECT_FALSE(accepted(*older, token));
    EXPECT_FALSE(accepted(*newer, token));
}

INSTANTIATE_TEST_SUITE_P(Databases, SignInAcrossProcessesTest, ::testing::Values("sqlite", "postgresql"),
    [](auto const& test) { return test.param; });

}
