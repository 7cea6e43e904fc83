/*
 * Drives FetchQueue with files from a temporary folder and replies from a fake transport, on a
 * loop whose clock is moved by hand. Items are added with a completion callback, start() begins
 * the work, and callbacks arrive when the test advances the loop, so each stage can be checked in
 * between. The tests cover progress, the limit on parallel items, stopping at a failure, and
 * fetching an item again.
 */
#include "platform/net/FetchQueue.h"

#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/net/FakeHttpTransport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace std::chrono_literals;

namespace {

struct FetchQueueTest : ::testing::Test {
    vx::ManualClock clock;
    vx::MainLoop loop { clock };
    vx::FakeHttpTransport transport { loop };
    // The process id keeps test processes that run at the same time out of each other's folder,
    // which TearDown deletes.
    std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("fetchqueue-" + std::to_string(::getpid()));
    std::vector<std::string> done;
    std::vector<double> progress;

    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path write(std::string const& name, std::string const& bytes)
    {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before its path is returned.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return folder / name;
    }
    vx::FetchQueue::ItemDone record()
    {
        return [this](std::string const& id) { done.push_back(id); };
    }
};

}

TEST_F(FetchQueueTest, FilesAndDownloadsCompleteLaterWithProgressAndBytes)
{
    vx::FetchQueue queue(loop, transport, 2);
    queue.on_progress([this](double fraction) { progress.push_back(fraction); });
    transport.queue("http://127.0.0.1/static/config_stream/equip", vx::HttpResult::reply(200, "[1]"));
    queue.add_file("equip.vxp", write("equip.vxp", "PACK"), record());
    queue.add_download("config_stream/equip", "http://127.0.0.1/static/config_stream/equip", record());
    queue.start();
    // start() itself reports nothing; completions wait for the loop to run.
    EXPECT_TRUE(done.empty());
    loop.advance(0ms);
    EXPECT_EQ(done.size(), 2u);
    // One of two items done gives 0.5, both give 1.0.
    EXPECT_EQ(progress, (std::vector<double> { 0.5, 1.0 }));
    EXPECT_TRUE(queue.all_fetched());
    EXPECT_EQ(*queue.content("equip.vxp"), "PACK");
    EXPECT_EQ(*queue.content("config_stream/equip"), "[1]");
    EXPECT_EQ(queue.content("absent"), nullptr);
}

TEST_F(FetchQueueTest, AtMostParallelItemsAreInFlight)
{
    transport.set_held(true);
    transport.respond_default([](auto const&) { return vx::HttpResult::reply(200, "x"); });
    vx::FetchQueue queue(loop, transport, 2);
    for (int i = 0; i < 5; ++i)
        queue.add_download("item" + std::to_string(i), "http://127.0.0.1/" + std::to_string(i), record());
    queue.start();
    // Five items at two a time go out as 2, 2 and 1: two requests now, four after the first
    // release, and the fifth after the second.
    EXPECT_EQ(transport.requests().size(), 2u);
    transport.release();
    loop.advance(0ms);
    EXPECT_EQ(transport.requests().size(), 4u);
    transport.release();
    loop.advance(0ms);
    transport.release();
    loop.advance(0ms);
    EXPECT_EQ(done.size(), 5u);
}

TEST_F(FetchQueueTest, FirstFailureStopsAndEmptiesTheQueue)
{
    transport.set_held(true);
    transport.queue("http://127.0.0.1/a", vx::HttpResult::reply(200, "a"));
    transport.queue("http://127.0.0.1/b", vx::HttpResult::reply(404, "no"));
    // Room for four, so both requests are in flight when b fails. The reply for a is a good one,
    // yet its callback must not run.
    vx::FetchQueue queue(loop, transport, 4);
    std::vector<std::string> failures;
    queue.on_failure([&](std::string const& id, std::string const& error) { failures.push_back(id + ": " + error); });
    queue.add_download("b", "http://127.0.0.1/b", record());
    queue.add_download("a", "http://127.0.0.1/a", record());
    queue.start();
    transport.release();
    loop.advance(0ms);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "b: HTTP status 404");
    EXPECT_TRUE(done.empty()) << "replies that arrive after the failure are dropped";
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_FALSE(queue.started());
}

TEST_F(FetchQueueTest, MissingFileFailsAndAnIdCannotBeQueuedTwice)
{
    vx::FetchQueue queue(loop, transport);
    std::string failed;
    queue.on_failure([&](std::string const& id, std::string const&) { failed = id; });
    queue.add_file("gone", folder / "gone", record());
    // The refused second add leaves the first entry in place, which is the one that fails below.
    EXPECT_THROW(queue.add_file("gone", folder / "gone", record()), std::invalid_argument);
    queue.start();
    loop.advance(0ms);
    EXPECT_EQ(failed, "gone");
}

TEST_F(FetchQueueTest, AFetchedItemIsFetchedAgainFromItsNewAddressBeforeTheRest)
{
    // With one item at a time, the order of done shows that the refetch goes ahead of "later".
    vx::FetchQueue queue(loop, transport, 1);
    std::string const fresh = "http://127.0.0.1/static/config_stream/equip";
    transport.queue(fresh, vx::HttpResult::reply(200, "[2]"));
    transport.queue("http://127.0.0.1/static/later", vx::HttpResult::reply(200, "L"));
    queue.add_file("config_stream/equip", write("equip", "damaged"), [&](std::string const& id) {
        done.push_back(id + " " + *queue.content(id));
        // The new fetch has a callback of its own, so this check does not run again for the fresh
        // content.
        if (*queue.content(id) == "damaged")
            queue.refetch(
                id, fresh, [&](std::string const& again) { done.push_back(again + " " + *queue.content(again)); });
    });
    queue.add_download("later", "http://127.0.0.1/static/later", record());
    // An item can be refetched only once it has been fetched; one still waiting and an unknown id
    // are both refused.
    EXPECT_THROW(queue.refetch("later", fresh, record()), std::logic_error);
    EXPECT_THROW(queue.refetch("absent", fresh, record()), std::logic_error);
    queue.start();
    // One round each for the file, its refetch and the download.
    for (int round = 0; round < 3; ++round)
        loop.advance(0ms);
    EXPECT_EQ(done, (std::vector<std::string> { "config_stream/equip damaged", "config_stream/equip [2]", "later" }));
    EXPECT_TRUE(queue.all_fetched());
    // Three fetches took place, but the item fetched twice counts once.
    EXPECT_EQ(queue.fetched_count(), 2u);
}
