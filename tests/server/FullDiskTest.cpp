/*
 * Checks how the server treats its data folder: the permissions of the database, its log and the
 * session key on an ordinary disk, and what happens once the disk under that folder has no room
 * left. The full-disk cases mount a small disk below the test content's root and differ in when
 * they fill it, before the database is made or after the back end has started. They skip
 * themselves where the mount did not work.
 */
#include "ManualCalendar.h"
#include "SmallDisk.h"
#include "TestBackEnd.h"

#include "server/SqliteStorage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Masks out the file type, so the result compares directly with 0600 or 0700. The zeroed status
// makes a missing file come out as 0, which matches neither.
unsigned mode_of(fs::path const& path)
{
    struct stat status { };
    stat(path.c_str(), &status);
    return status.st_mode & 0777;
}

}

TEST(DataFolder, TheDatabaseIsTheServersUsersOnly)
{
    TestBackEnd server;
    // The sign-in makes the server store something before the files are looked at.
    server.client().sign_in("100001");
    for (auto const* name : { "backend.sqlite", "backend.sqlite-wal", "session.key" })
        EXPECT_EQ(mode_of(server.files().data() / name), 0600u) << name;
    EXPECT_EQ(mode_of(server.files().data()), 0700u);
}

TEST(DataFolder, ADatabaseThatCannotBeMadeOnAFullDiskLeavesNothingBehind)
{
    TestContent files;
    SmallDisk disk(files.root() / "disk", 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    // Filled before the storage is opened, so creating the database is itself what fails.
    disk.fill();
    EXPECT_THROW(vx::SqliteStorage(files.root() / "disk" / "backend.sqlite"), vx::StorageError);
    EXPECT_EQ(disk.names(), std::vector<std::string>());
}

TEST(DataFolder, OnAFullDiskTheConsentPageAnswersInTheEnvelope)
{
    TestContent files;
    SmallDisk disk(files.root() / "disk", 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    vx::ServerOptions options;
    options.content = files.content();
    options.data = files.root() / "disk";
    options.seed = files.content() / "social" / "seed.json";
    ManualCalendar calendar;
    vx::ManualClock clock;
    vx::BackEnd backend(options, calendar, clock);
    // The back end starts while there is room; the disk is filled afterwards, so a request meets
    // the shortage and not the start.
    backend.start();
    GameClient client(backend.base_url());
    disk.fill();
    std::string page;
    // Pages gathered in the write-ahead log may still fit; a full disk shows within a few.
    for (int i = 0; i < 50 && page.empty(); ++i) {
        auto reply = client.http().Get("/social/oauth/authorize?response_type=code&client_id=vexamo-desktop"
                                       "&redirect_uri=http%3A%2F%2F127.0.0.1%3A9%2Fcb&state=s&code_challenge="
            + std::string(43, 'c') + "&code_challenge_method=S256");
        ASSERT_TRUE(reply);
        // A 200 leaves page empty and the loop goes on; the first other reply ends it.
        if (reply->status != 200) {
            EXPECT_EQ(reply->status, 503);
            page = reply->body;
        }
    }
    auto envelope = nlohmann::json::parse(page, nullptr, false);
    EXPECT_EQ(envelope["status"], false) << page;
    EXPECT_NE(envelope.value("error", "").find("nothing was kept"), std::string::npos) << page;
}
