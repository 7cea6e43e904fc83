#include "platform/core/UrlPolicy.h"

#include <gtest/gtest.h>

using vx::UrlPolicy;

TEST(UrlPolicy, PlainHttpOnlyToLoopback)
{
    struct Case {
        char const* url;
        bool allowed;
    } cases[] = {
        { "https://game.example.com/game/", true },
        { "http://127.0.0.1:8080/game/", true },
        { "http://127.9.9.9/", true },
        { "http://localhost:1/x", true },
        { "http://[::1]:80/", true },
        { "HTTP://LOCALHOST/", true },
        { "http://user@127.0.0.1/", true },
        { "http://game.example.com/", false },
        { "http://10.0.0.1/", false },
        { "http://127.0.0.1.example.com/", false },
        { "http://localhost@evil.example/", false },
        { "ftp://127.0.0.1/", false },
        { "file:///etc/passwd", false },
        { "127.0.0.1/game/", false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(!UrlPolicy::refusal(c.url).has_value(), c.allowed) << c.url;
}
