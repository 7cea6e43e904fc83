/*
 * Starts a back end inside the test with its social seed present, removed or named explicitly, and
 * checks whether it starts and how the game and sign-in paths answer. A helper turns a failed
 * start into text, so one table can hold both the cases that start and the one that must not.
 */
#include "GameClient.h"
#include "ManualCalendar.h"
#include "TestContent.h"

#include "server/BackEnd.h"
#include "server/SocialSeed.h"

#include "platform/core/ManualClock.h"

#include <gtest/gtest.h>

namespace {

// Holds either a running back end and an empty error, or a null pointer and the reason.
struct Started {
    std::unique_ptr<vx::BackEnd> backend;
    std::string error;
};

// Catches failures of the constructor and of start() alike; a back end that was built but failed
// to start is destroyed on the way to the handler.
Started start(vx::ServerOptions const& options, vx::Calendar const& calendar, vx::Clock const& clock)
{
    try {
        auto backend = std::make_unique<vx::BackEnd>(options, calendar, clock);
        backend->start();
        return { std::move(backend), {} };
    } catch (std::exception const& error) {
        return { nullptr, error.what() };
    }
}

}

TEST(Seed, OnlyTheSocialNetworkNeedsTheSeedAndOnlyANamedOneMustExist)
{
    ManualCalendar calendar;
    vx::ManualClock clock;
    struct Case {
        bool remove_own_seed;
        // Null leaves options.seed unset; otherwise the name is taken relative to the content
        // folder.
        char const* named_seed;
        bool starts;
        int authorize_status;
    } cases[] = {
        { false, nullptr, true, 200 },
        { true, nullptr, true, 400 },
        { true, "missing.json", false, 0 },
        { false, "social/seed.json", true, 200 },
    };
    for (auto const& c : cases) {
        // Made anew for each case, so a seed removed in one is back in the next.
        TestContent files;
        if (c.remove_own_seed)
            std::filesystem::remove(files.content() / "social" / "seed.json");
        vx::ServerOptions options;
        options.content = files.content();
        options.data = files.data();
        if (c.named_seed)
            options.seed = files.content() / c.named_seed;
        auto started = start(options, calendar, clock);
        ASSERT_EQ(started.backend != nullptr, c.starts) << started.error;
        if (!started.backend) {
            // The error has to name the file that was asked for.
            EXPECT_NE(started.error.find("missing.json"), std::string::npos) << started.error;
            continue;
        }
        GameClient client(started.backend->base_url());
        // The game's own paths must answer even when the seed is gone.
        EXPECT_EQ(client.http().Get("/game/config_stream/version")->status, 200);
        for (auto const* client_id : { "vexamo-desktop", "" }) {
            auto page = client.http().Get(std::string("/social/oauth/authorize?response_type=code&client_id=")
                + client_id
                + "&redirect_uri=http%3A%2F%2F127.0.0.1%3A5000%2Fcb&state=s&code_challenge_method=S256&code_challenge="
                + std::string(43, 'a'));
            ASSERT_TRUE(page);
            // A blank client id is refused in every case, also without a seed, where no client is
            // known.
            EXPECT_EQ(page->status, *client_id ? c.authorize_status : 400) << client_id;
        }
    }
}
