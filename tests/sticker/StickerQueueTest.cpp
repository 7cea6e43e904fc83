/*
 * Checks that a queue running work side by side still writes files and messages in the order
 * added. Each test has an emptied folder and a string stream; the work it adds returns a path,
 * bytes and a message, and the test then looks at the files and the text. Promises and shared
 * futures decide when held work may end, so the order of events does not rest on sleeps.
 */
#include "sticker/StickerQueue.h"

#include "sticker/StickerError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

std::shared_future<void> already()
{
    std::promise<void> done;
    done.set_value();
    return done.get_future().share();
}

class StickerQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name keeps tests running at the same time out of each other's folder;
        // clearing it first removes what a broken-off run left.
        folder = fs::temp_directory_path()
            / (std::string("vx_sticker_queue_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Work that finishes only once `go` is set, writing `text` to `name`.
    StickerQueue::Work held(std::string const& name, std::string text, std::shared_future<void> go)
    {
        return [out = folder / name, text = std::move(text), go] {
            go.wait();
            return StickerQueue::File { out, { text.begin(), text.end() }, "wrote " + out.filename().string() };
        };
    }

    fs::path folder;
    std::ostringstream said;
};

TEST_F(StickerQueueTest, WritesAndSaysInTheOrderAddedWhateverFinishesFirst)
{
    // Both promises stand before the queue so that they are destroyed after it: queued work holds
    // a reference to second_ended.
    std::promise<void> first_may_end;
    std::promise<void> second_ended;
    auto const ready = already();
    StickerQueue queue(said, 3);
    queue.add(held("a.webp", "A", first_may_end.get_future().share()));
    queue.add([&, out = folder / "b.webp"] {
        // The test's wait returns only if this runs while the first is still blocked; a queue
        // running one piece at a time would hang.
        second_ended.set_value();
        return StickerQueue::File { out, { 'B' }, "wrote b.webp" };
    });
    // The second is done before the first may end: it still waits its turn.
    second_ended.get_future().wait();
    EXPECT_EQ(said.str(), "");
    EXPECT_FALSE(fs::exists(folder / "b.webp"));
    first_may_end.set_value();
    queue.add(held("c.webp", "C", ready));
    queue.finish();
    EXPECT_EQ(said.str(), "wrote a.webp\nwrote b.webp\nwrote c.webp\n");
    std::ifstream in(folder / "a.webp");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "A");
}

TEST_F(StickerQueueTest, AFailureStopsTheRestFromBeingWritten)
{
    auto const ready = already();
    StickerQueue queue(said, 4);
    // The failure comes out of whichever call finds it first.
    try {
        queue.add(held("a.webp", "A", ready));
        queue.add([]() -> StickerQueue::File { throw StickerError("the emoji \"41\" as webm: too big"); });
        queue.add(held("c.webp", "C", ready));
        queue.finish();
        FAIL() << "the failure was not passed on";
    } catch (StickerError const& error) {
        EXPECT_STREQ(error.what(), "the emoji \"41\" as webm: too big");
    }
    // Finishing again after the failure must not throw a second time, or the test fails here.
    queue.finish();
    EXPECT_TRUE(fs::exists(folder / "a.webp"));
    EXPECT_FALSE(fs::exists(folder / "c.webp"));
    EXPECT_EQ(said.str(), "wrote a.webp\n");
}

TEST_F(StickerQueueTest, AFileThatCannotBeWrittenIsAStickerError)
{
    // A plain file stands where the path needs a folder, so the write below it cannot succeed.
    std::ofstream(folder / "in_the_way") << "a file, not a folder";
    StickerQueue queue(said, 1);
    queue.add([&] { return StickerQueue::File { folder / "in_the_way" / "a.webp", { 'A' }, "wrote a.webp" }; });
    EXPECT_THROW(queue.finish(), StickerError);
    EXPECT_EQ(said.str(), "");
}

}
