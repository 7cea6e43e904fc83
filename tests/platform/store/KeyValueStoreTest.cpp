/*
 * Checks KeyValueStore in memory and on disk: what get returns, how areas and raw bytes are kept
 * apart, and what reaches the file. The tests of lasting values open a path, let the store close
 * or its process die, and open the path again to see what stayed. Others cover files the store
 * must refuse, told by the StoreError text, and the permissions of the files it makes.
 */
#include "platform/store/KeyValueStore.h"
#include "platform/store/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using vx::KeyValueStore;
using vx::StoreError;

namespace {

std::string read_file(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(std::filesystem::path const& path, std::string const& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The store is closed again at once, as just the constructor's outcome matters. Exceptions other
// than StoreError pass through to the test.
std::string error_of(std::string const& path)
{
    try {
        KeyValueStore store(path);
    } catch (StoreError const& e) {
        return e.what();
    }
    return "no error";
}

}

TEST(KeyValueStoreTest, AbsentAndEmptyValuesDiffer)
{
    KeyValueStore store(":memory:");
    EXPECT_EQ(store.get("data", "language"), std::nullopt);
    EXPECT_FALSE(store.contains("data", "language"));
    store.set("data", "language", "");
    EXPECT_EQ(store.get("data", "language"), "");
    EXPECT_TRUE(store.contains("data", "language"));
    store.remove("data", "language");
    EXPECT_EQ(store.get("data", "language"), std::nullopt);
    // Removing a key that is already gone is not an error.
    store.remove("data", "language");
}

TEST(KeyValueStoreTest, AreasAreSeparateAndWritesReplace)
{
    KeyValueStore store(":memory:");
    store.set("data", "player_id", "1");
    store.set("version", "player_id", "2");
    store.set("data", "player_id", "3");
    EXPECT_EQ(store.get("data", "player_id"), "3");
    EXPECT_EQ(store.get("version", "player_id"), "2");
    store.remove("version", "player_id");
    EXPECT_EQ(store.get("data", "player_id"), "3");
}

TEST(KeyValueStoreTest, KeysAndValuesAreAnyBytes)
{
    // The first two differ after a zero byte, so a store that cut keys there would mix them up.
    // Their lengths are given so that the strings themselves are not cut.
    std::string const keys[] = {
        std::string("a\0b", 3),
        std::string("a\0c", 3),
        "\xff\xfe not UTF-8",
        "'; DROP TABLE entries; --",
        "config_stream/equip",
        "",
    };
    KeyValueStore store(":memory:");
    // Writes all before reading any, so two keys falling together would show as an overwritten
    // value.
    for (auto const& key : keys)
        store.set(std::string("\0area", 5), key, key + std::string("\0value", 6));
    for (auto const& key : keys)
        EXPECT_EQ(store.get(std::string("\0area", 5), key), key + std::string("\0value", 6));
    EXPECT_EQ(store.get("area", keys[0]), std::nullopt);
}

TEST(KeyValueStoreTest, ValuesOutliveTheConnection)
{
    TemporaryFolder folder;
    auto path = (folder.path() / "store.db").string();
    // The temporary store closes at the end of this statement, before the path is opened again.
    KeyValueStore(path).set("version", "equip", "17");
    KeyValueStore store(path);
    EXPECT_EQ(store.get("version", "equip"), "17");
}

TEST(KeyValueStoreTest, AWriteSurvivesAKillRightAfterItReturns)
{
    TemporaryFolder folder;
    auto path = (folder.path() / "store.db").string();
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        KeyValueStore store(path);
        store.set("data", "player_id", "4242");
        // SIGKILL runs no destructors, so the value has to be with the system by the time set
        // returns. _exit is a fallback that keeps the child from running on into the rest of the
        // test.
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    KeyValueStore store(path);
    EXPECT_EQ(store.get("data", "player_id"), "4242");
}

TEST(KeyValueStoreTest, RefusesAFileItCannotUseAndLeavesItAlone)
{
    TemporaryFolder folder;
    auto garbage = folder.path() / "garbage.db";
    std::string bytes(4096, 'x');
    write_file(garbage, bytes);
    EXPECT_NE(error_of(garbage.string()).find(garbage.string()), std::string::npos);
    EXPECT_EQ(read_file(garbage), bytes);

    auto newer = folder.path() / "newer.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(newer.c_str(), &db), SQLITE_OK);
    // Marks the file with a schema version the store does not know; it must refuse the file and
    // name the number.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto error = error_of(newer.string());
    EXPECT_NE(error.find("schema version 99"), std::string::npos) << error;

    auto missing_folder = folder.path() / "no" / "such" / "store.db";
    EXPECT_NE(error_of(missing_folder.string()).find("cannot open"), std::string::npos);
}

TEST(KeyValueStoreTest, TheFilesAreTheOwnersAloneAlsoWhereAnOlderStoreWasNot)
{
    TemporaryFolder folder;
    auto mode_of = [](std::filesystem::path const& path) {
        return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
    };
    auto made = folder.path() / "made.db";
    KeyValueStore(made.string()).set("social", "session", "secret");
    EXPECT_EQ(mode_of(made), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    auto older = folder.path() / "older.db";
    {
        KeyValueStore store(older.string());
        store.set("data", "fb_id", "100001");
        // Done while the store is open, when the -wal file is there; changing the mode of a
        // missing file would throw.
        std::filesystem::permissions(older, std::filesystem::perms::all);
        std::filesystem::permissions(older.string() + "-wal", std::filesystem::perms::all);
    }
    KeyValueStore store(older.string());
    // Opening alone must tighten both files to owner read and write, and the -wal file must
    // already exist, since a missing one would not match.
    for (auto const* suffix : { "", "-wal" })
        EXPECT_EQ(
            mode_of(older.string() + suffix), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << suffix;
    EXPECT_EQ(store.get("data", "fb_id"), "100001");
}
