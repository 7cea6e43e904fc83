/*
 * Checks in which order a wrapper around a social service reports that a browser page was answered
 * and passes on the request's own outcome. The wrapper's callback and the request callbacks append
 * to one shared list, so the order of that list is the order of the calls. Four kinds of request
 * run through one table against a fake service scripted beforehand, and the main loop is run by
 * hand to let the outcomes out.
 */
#include "app/automation/AnsweredSocialService.h"

#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/social/FakeSocialService.h"

#include <gtest/gtest.h>

namespace {

using vx::SocialService;

// Each request that opens a browser page, and one that does not, through the watching service.
struct AnsweredSocialServiceTest : ::testing::Test {
    vx::ManualClock clock;
    vx::MainLoop loop { clock };
    vx::FakeSocialService inner { loop };
    std::vector<std::string> events;
    // Stays below `inner` and `events`: it is built on the first and its callback writes to the
    // second, so both must exist before it and outlive it.
    AnsweredSocialService service { inner, [this] { events.push_back("answered"); } };
};

TEST_F(AnsweredSocialServiceTest, APageCountsAsAnsweredBeforeItsOutcomeIsHeard)
{
    inner.set_request_result(SocialService::RequestEnd::Cancelled, "User canceled the Dialog");
    inner.set_permission_end(SocialService::PermissionEnd::Cancelled);
    struct Case {
        std::string name;
        std::function<void()> start;
        std::vector<std::string> expected;
    };
    std::vector<Case> const cases {
        { "sign-in",
            [this] {
                service.sign_in("email", [this](auto session, std::string const& error) {
                    events.push_back(session ? "signed in" : error);
                });
            },
            { "answered", "sign-in declined" } },
        { "invitation",
            [this] {
                service.app_request(
                    "100003", "Come", "Invite", [this](SocialService::RequestEnd end, std::string const& error) {
                        events.push_back(end == SocialService::RequestEnd::Sent ? "sent" : error);
                    });
            },
            { "answered", "User canceled the Dialog" } },
        { "permission",
            [this] {
                service.request_permission("publish_actions", [this](SocialService::PermissionEnd end) {
                    events.push_back(end == SocialService::PermissionEnd::Cancelled ? "cancelled" : "completed");
                });
            },
            { "answered", "cancelled" } },
        { "graph, no page",
            [this] {
                service.graph("/me", "id",
                    [this](auto reply, std::string const&) { events.push_back(reply ? "reply" : "no reply"); });
            },
            { "no reply" } },
    };
    for (auto const& [name, start, expected] : cases) {
        events.clear();
        // Starting a request must not call back from inside the call; both entries appear when the
        // loop runs below.
        start();
        EXPECT_TRUE(events.empty()) << name << ": nothing is answered while the page is open";
        loop.run_pending();
        EXPECT_EQ(events, expected) << name;
    }
    // The fake keeps its calls in the order of the table, so index 1 is the invitation.
    ASSERT_EQ(inner.calls().size(), 4u);
    EXPECT_EQ(inner.calls()[1].path, "100003");
}

}
