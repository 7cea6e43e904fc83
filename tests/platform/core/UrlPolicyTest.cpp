/*
 * Checks which addresses the URL policy accepts, and what it reads out of them. One table runs
 * through two questions: may the app use the address, and may it serve as a loopback redirect.
 * Further tests cover the host and origin taken from an address, and the test for a bare loopback
 * host. A refused address gives an empty host or origin, never a partly parsed one.
 */
#include "platform/core/UrlPolicy.h"

#include <gtest/gtest.h>

using vx::UrlPolicy;

namespace {

struct Case {
    char const* url;
    // True for https to a plainly written host, and for http to loopback.
    bool app_may_use;
    bool is_loopback_redirect;
};

// Forms that a hand-written parser, a browser and libcurl may each read differently: only the
// plain form of a host is taken, so all of them agree on where the address leads.
Case const CASES[] = {
    { "https://game.example.com/game/", true, false },
    { "http://127.0.0.1:8080/game/", true, true },
    { "http://127.9.9.9/", true, true },
    { "http://localhost:1/x", true, true },
    { "http://[::1]:80/", true, true },
    { "http://127.0.0.1/cb", true, true },
    { "HTTP://127.0.0.1:5000/cb", true, true },
    { "HTTP://LOCALHOST/", true, true },
    { "http://127.0.0.1:5000/cb?x=1", true, true },
    { "http://127.0.0.1:5000/cb#frag", true, false },
    { "http://evil.example\\@127.0.0.1/cb", false, false },
    { "http://user@127.0.0.1/", false, false },
    { "http://user:pw@127.0.0.1/", false, false },
    { "http://@127.0.0.1/", false, false },
    { "http://localhost@evil.example/", false, false },
    { "https://evil.example@127.0.0.1/", false, false },
    { "http://127.0.0.1.evil.example/", false, false },
    { "http://127%2e0%2e0%2e1/", false, false },
    { "http://127.0.0.1%2f@evil.example/", false, false },
    { "http://[::1%25eth0]/", false, false },
    { "http://2130706433/", false, false },
    { "http://0177.0.0.1/", false, false },
    { "http://0x7f.0.0.1/", false, false },
    { "http://127.1/", false, false },
    { "http://127.0.0.1./", false, false },
    { "http://localhost./", false, false },
    { "http://[::ffff:127.0.0.1]/", false, false },
    { "http://127.0.0.1 /", false, false },
    { "http://127.0.0.1\\evil.example/", false, false },
    { "http:/127.0.0.1/", false, false },
    { "//127.0.0.1/cb", false, false },
    { "127.0.0.1/game/", false, false },
    { "http://127.0.0.1:99999/", false, false },
    { "http://game.example.com/", false, false },
    { "http://10.0.0.1/", false, false },
    { "http://192.168.1.5:80/cb", false, false },
    { "https://127.0.0.1/cb", true, false },
    { "ftp://127.0.0.1/", false, false },
    { "file:///etc/passwd", false, false },
    { "javascript://127.0.0.1/%0aalert(1)", false, false },
};

}

TEST(UrlPolicy, OnlyThePlainFormOfAHostIsTaken)
{
    for (auto const& c : CASES) {
        // A refusal is an optional reason, so an empty one means the address was accepted.
        EXPECT_EQ(!UrlPolicy::refusal(c.url).has_value(), c.app_may_use) << c.url;
        EXPECT_EQ(!UrlPolicy::loopback_refusal(c.url).has_value(), c.is_loopback_redirect) << c.url;
    }
}

TEST(UrlPolicy, HostAndOriginComeOnlyFromAnAcceptedForm)
{
    // An origin has its scheme and host in lower case, keeps the port as written and drops path
    // and query. An IPv6 host keeps its brackets here, while host_of returns it without them.
    EXPECT_EQ(UrlPolicy::origin_of("HTTP://LocalHost:8080/x?y=1"), "http://localhost:8080");
    EXPECT_EQ(UrlPolicy::origin_of("http://127.0.0.1:41873/callback"), "http://127.0.0.1:41873");
    EXPECT_EQ(UrlPolicy::origin_of("http://[::1]:8080/"), "http://[::1]:8080");
    EXPECT_EQ(UrlPolicy::origin_of("https://game.example.com/a"), "https://game.example.com");
    EXPECT_EQ(UrlPolicy::origin_of("http://127.0.0.1:1 'unsafe-inline'/"), "");
    EXPECT_EQ(UrlPolicy::origin_of("http://evil.example\\@127.0.0.1/"), "");

    EXPECT_EQ(UrlPolicy::host_of("HTTP://LocalHost:8080/x"), "localhost");
    EXPECT_EQ(UrlPolicy::host_of("http://[::1]:8080/"), "::1");
    EXPECT_EQ(UrlPolicy::host_of("https://game.example.com"), "game.example.com");
    EXPECT_EQ(UrlPolicy::host_of("http://evil.example\\@127.0.0.1/"), "");
    EXPECT_EQ(UrlPolicy::host_of("http://2130706433/"), "");
}

TEST(UrlPolicy, LoopbackHostsAreTheStandardFormsOnly)
{
    struct HostCase {
        char const* host;
        bool loopback;
    } cases[] = {
        { "localhost", true },
        { "127.0.0.1", true },
        { "127.255.0.3", true },
        { "::1", true },
        { "0:0:0:0:0:0:0:1", true },
        { "128.0.0.1", false },
        { "0177.0.0.1", false },
        { "2130706433", false },
        { "::ffff:127.0.0.1", false },
        { "localhost.", false },
        { "", false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(UrlPolicy::is_loopback_host(c.host), c.loopback) << c.host;
}
