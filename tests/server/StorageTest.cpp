#include "TestContent.h"
#include "TestPostgres.h"

#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace {

using vx::PlayerRow;
using vx::Storage;
using vx::StorageError;
using vx::StorageTransaction;

struct Refused : std::runtime_error {
    Refused()
        : std::runtime_error("refused")
    {
    }
};

PlayerRow sample_player(std::string const& portal_id)
{
    PlayerRow row;
    row.portal = "facebook";
    row.portal_id = portal_id;
    // Quotes and SQL in a value are only ever data.
    row.name = "O'Brien \"Bob\"; DROP TABLE player; -- 東京";
    row.portal_name = "Bob";
    row.email = "bob@example.test";
    row.device_id = "device-1";
    row.gender = 1;
    row.skin = 3;
    row.zeny = 1000;
    row.status = "pending";
    row.login_day = 20000;
    row.login_streak = 2;
    row.created_day = 19999;
    return row;
}

// The same contract, on the data folder's SQLite file and on a PostgreSQL database.
class StorageTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        if (GetParam() == "postgresql") {
            if (auto why = TestPostgres::unavailable(GetParam()); !why.empty())
                GTEST_SKIP() << why;
            m_postgres.emplace();
        }
        storage = open();
    }

    bool is_postgres() const { return GetParam() == "postgresql"; }

    // Another handle on the same database, as a second server process would hold.
    std::unique_ptr<Storage> open() const
    {
        if (is_postgres())
            return std::make_unique<vx::PostgresStorage>(m_postgres->url());
        return std::make_unique<vx::SqliteStorage>(m_files.root() / "backend.sqlite");
    }

    // Runs SQL on the database behind the storage's back.
    void execute(std::string const& sql) const
    {
        if (is_postgres())
            return m_postgres->execute(sql);
        sqlite3* db = nullptr;
        sqlite3_open((m_files.root() / "backend.sqlite").c_str(), &db);
        char* error = nullptr;
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        if (!message.empty())
            throw std::runtime_error(message);
    }

    void set_schema_version(int version) const
    {
        execute(is_postgres() ? "UPDATE schema_version SET version = " + std::to_string(version)
                              : "PRAGMA user_version = " + std::to_string(version));
    }

    std::int64_t add_player(std::string const& portal_id, std::int64_t zeny = 1000)
    {
        auto row = sample_player(portal_id);
        row.zeny = zeny;
        return storage->write([&](StorageTransaction& tx) { return tx.insert_player(row); });
    }

    PlayerRow player(std::int64_t id)
    {
        return *storage->read([&](StorageTransaction& tx) { return tx.player(id); });
    }

    TestContent m_files;
    std::optional<TestPostgres> m_postgres;
    std::unique_ptr<Storage> storage;
};

TEST_P(StorageTest, BringsTheSchemaUpToDateStepByStepAndRefusesANewerOne)
{
    EXPECT_EQ(storage->schema_version(), Storage::SCHEMA_VERSION);
    auto id = add_player("1");
    // Opening it again migrates nothing and keeps the rows.
    auto again = open();
    EXPECT_EQ(again->schema_version(), Storage::SCHEMA_VERSION);
    EXPECT_EQ(again->read([&](StorageTransaction& tx) { return tx.player(id); })->portal_id, "1");

    // A database of the first version, from before sessions were stored, is brought up to date.
    storage.reset();
    again.reset();
    execute("DROP TABLE store_receipt; DROP TABLE paid_reply; DROP TABLE game_session; DROP TABLE social_ticket");
    set_schema_version(1);
    again = open();
    EXPECT_EQ(again->schema_version(), Storage::SCHEMA_VERSION);
    again->write([&](StorageTransaction& tx) { tx.replace_session("s", id); });
    EXPECT_EQ(again->read([&](StorageTransaction& tx) { return tx.player(id); })->portal_id, "1");

    // One of the second version, from before tickets had owners, keeps its tickets.
    again->write([&](StorageTransaction& tx) { tx.put_ticket("token", "t", "", "kept", 9000); });
    again.reset();
    execute("DROP TABLE store_receipt; DROP TABLE paid_reply; DROP INDEX social_ticket_owner; "
            "ALTER TABLE social_ticket DROP COLUMN owner");
    set_schema_version(2);
    again = open();
    EXPECT_EQ(again->schema_version(), Storage::SCHEMA_VERSION);
    again->read([&](StorageTransaction& tx) {
        EXPECT_EQ(tx.ticket("token", "t", 0), "kept");
        EXPECT_EQ(tx.count_tickets("token", ""), 1);
    });

    // One of the third version, before store receipts, takes up the receipts' table and keeps its
    // paid replies.
    for (int version : { 3 }) {
        again->write([&](StorageTransaction& tx) {
            tx.put_paid_reply(id, "r" + std::to_string(version), { "call", "{}", 1 });
        });
        again.reset();
        execute("DROP TABLE store_receipt");
        set_schema_version(version);
        again = open();
        EXPECT_EQ(again->schema_version(), Storage::SCHEMA_VERSION);
        again->write([&](StorageTransaction& tx) {
            EXPECT_TRUE(tx.paid_reply(id, "r" + std::to_string(version)));
            tx.put_redeemed_receipt({ "receipt " + std::to_string(version), id, "coins_500", 500, "{}", 1 });
        });
    }

    // One of the fourth version, whose player numbers SQLite could give again, keeps its players,
    // their wardrobes and their numbers.
    again->write([&](StorageTransaction& tx) { tx.insert_wardrobe(id, 10101, 1); });
    again.reset();
    if (!is_postgres())
        execute("PRAGMA foreign_keys = OFF; CREATE TABLE old_player AS SELECT * FROM player; DROP TABLE player; "
                "ALTER TABLE old_player RENAME TO player");
    set_schema_version(4);
    again = open();
    EXPECT_EQ(again->schema_version(), Storage::SCHEMA_VERSION);
    again->read([&](StorageTransaction& tx) {
        EXPECT_EQ(tx.player(id)->portal_id, "1");
        EXPECT_EQ(tx.wardrobe(id).size(), 1u);
    });

    set_schema_version(Storage::SCHEMA_VERSION + 1);
    try {
        open();
        FAIL() << "a newer schema was accepted";
    } catch (StorageError const& error) {
        EXPECT_NE(std::string(error.what()).find("newer"), std::string::npos) << error.what();
    }
}

TEST_P(StorageTest, ADeletedPlayersNumberIsNeverGivenAgain)
{
    add_player("1");
    auto newest = add_player("2");
    storage->write([&](StorageTransaction& tx) { tx.delete_player(newest); });
    EXPECT_GT(add_player("3"), newest);
    // Also after the store was opened again.
    auto last = add_player("4");
    storage->write([&](StorageTransaction& tx) { tx.delete_player(last); });
    storage = open();
    EXPECT_GT(add_player("5"), last);
}

TEST_P(StorageTest, ProcessesOpeningAFreshDatabaseTogetherMigrateItOnce)
{
    storage.reset();
    if (is_postgres()) {
        m_postgres.reset();
        m_postgres.emplace();
    } else {
        std::filesystem::remove(m_files.root() / "backend.sqlite");
    }
    std::atomic<int> opened { 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            try {
                if (open()->schema_version() == Storage::SCHEMA_VERSION)
                    ++opened;
            } catch (std::exception const& error) {
                ADD_FAILURE() << error.what();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(opened, 4);
}

TEST_P(StorageTest, ReadsBackWhatItWrote)
{
    auto row = sample_player("100001");
    auto id = storage->write([&](StorageTransaction& tx) { return tx.insert_player(row); });
    row.id = id;
    auto read = player(id);
    EXPECT_EQ(read.name, row.name);
    EXPECT_EQ(read.portal_id, row.portal_id);
    EXPECT_EQ(read.email, row.email);
    EXPECT_EQ(read.device_id, row.device_id);
    EXPECT_EQ(read.gender, 1);
    EXPECT_EQ(read.skin, 3);
    EXPECT_EQ(read.zeny, 1000);
    EXPECT_EQ(read.status, "pending");
    EXPECT_EQ(read.login_day, 20000);
    EXPECT_EQ(read.login_streak, 2);
    EXPECT_EQ(read.created_day, 19999);

    storage->write([&](StorageTransaction& tx) {
        auto avatar = sample_player("100002");
        avatar.owner_id = id;
        avatar.created_day = 5;
        tx.insert_player(avatar);
        // Emojis keep the order they were bought in, wardrobe rows the order they were made in.
        tx.insert_emoji(id, 13, 5);
        tx.insert_emoji(id, 12, 6);
        auto first = tx.insert_wardrobe(id, 20002, 1);
        auto second = tx.insert_wardrobe(id, 10057, 2);
        EXPECT_LT(first, second);
        tx.set_wardrobe_status(first, 2);
    });
    storage->read([&](StorageTransaction& tx) {
        EXPECT_EQ(tx.find_player("facebook", "100001"), id);
        // An avatar made for a friend is not the friend's own account.
        EXPECT_EQ(tx.find_player("facebook", "100002"), std::nullopt);
        EXPECT_TRUE(tx.find_friend_avatar(id, "100002").has_value());
        EXPECT_EQ(tx.find_friend_avatar(id + 1000, "100002"), std::nullopt);
        EXPECT_EQ(tx.count_friend_avatars(id, 5), 1);
        EXPECT_EQ(tx.count_friend_avatars(id, 6), 0);
        auto emoji = tx.emoji(id);
        ASSERT_EQ(emoji.size(), 2u);
        EXPECT_EQ(emoji[0].emoji_id, 13);
        EXPECT_EQ(emoji[1].emoji_id, 12);
        EXPECT_EQ(emoji[1].day, 6);
        auto wardrobe = tx.wardrobe(id);
        ASSERT_EQ(wardrobe.size(), 2u);
        EXPECT_EQ(wardrobe[0].equip_id, 20002);
        EXPECT_EQ(wardrobe[0].status, 2);
        EXPECT_EQ(wardrobe[1].equip_id, 10057);
    });
}

TEST_P(StorageTest, AFailedTransactionLeavesNothingBehind)
{
    auto id = add_player("1");
    auto second = add_player("2");
    storage->write([&](StorageTransaction& tx) { tx.insert_wardrobe(id, 20002, 1); });
    struct Case {
        char const* what;
        std::function<void(StorageTransaction&, PlayerRow&)> change;
    };
    Case const cases[] = {
        { "work that throws", [](StorageTransaction&, PlayerRow&) { throw Refused(); } },
        { "a negative balance",
            [](StorageTransaction& tx, PlayerRow& row) {
                row.zeny = -1;
                tx.update_player(row);
            } },
        { "a skin outside 1 to 5",
            [](StorageTransaction& tx, PlayerRow& row) {
                row.skin = 6;
                tx.update_player(row);
            } },
        { "a second row for one item", [&](StorageTransaction& tx, PlayerRow&) { tx.insert_wardrobe(id, 20002, 2); } },
        { "a second account for one social id",
            [&](StorageTransaction& tx, PlayerRow&) { tx.insert_player(sample_player("2")); } },
    };
    for (auto const& c : cases) {
        EXPECT_ANY_THROW(storage->write([&](StorageTransaction& tx) {
            // Changes made before the failure go with it.
            auto row = *tx.player(id);
            row.zeny = 1;
            tx.update_player(row);
            tx.insert_emoji(id, 12, 1);
            tx.replace_session("s-" + std::string(c.what), second);
            c.change(tx, row);
        })) << c.what;
        auto after = player(id);
        EXPECT_EQ(after.zeny, 1000) << c.what;
        EXPECT_EQ(after.skin, 3) << c.what;
        storage->read([&](StorageTransaction& tx) {
            EXPECT_TRUE(tx.emoji(id).empty()) << c.what;
            EXPECT_EQ(tx.wardrobe(id).size(), 1u) << c.what;
            EXPECT_EQ(tx.session_player("s-" + std::string(c.what)), std::nullopt) << c.what;
        });
    }
    // The storage stays usable after each failure.
    EXPECT_EQ(player(second).portal_id, "2");
}

TEST_P(StorageTest, ANewSessionReplacesThePlayersLastAndEveryHandleSeesIt)
{
    auto one = add_player("1");
    auto two = add_player("2");
    storage->write([&](StorageTransaction& tx) {
        tx.replace_session("a", one);
        tx.replace_session("b", two);
    });
    storage->write([&](StorageTransaction& tx) { tx.replace_session("c", one); });
    auto other = open();
    other->read([&](StorageTransaction& tx) {
        EXPECT_EQ(tx.session_player("a"), std::nullopt);
        EXPECT_EQ(tx.session_player("b"), two);
        EXPECT_EQ(tx.session_player("c"), one);
    });
}

TEST_P(StorageTest, TicketsExpireAndOnlyOneTakerGetsOne)
{
    storage->write([&](StorageTransaction& tx) {
        tx.put_ticket("code", "k1", "ann", "{\"user\":1}", 1000);
        tx.put_ticket("code", "k2", "ann", "two", 2000);
        tx.put_ticket("token", "k1", "ann", "other kind", 3000);
    });
    auto other = open();
    other->read([&](StorageTransaction& tx) {
        EXPECT_EQ(tx.ticket("code", "k1", 999), "{\"user\":1}");
        EXPECT_EQ(tx.ticket("code", "k1", 1000), std::nullopt);
        EXPECT_EQ(tx.ticket("token", "k1", 1000), "other kind");
        EXPECT_EQ(tx.ticket("code", "nope", 0), std::nullopt);
        EXPECT_EQ(tx.count_tickets("code", "ann"), 2);
        EXPECT_EQ(tx.count_tickets("code", "bob"), 0);
    });
    // An expired ticket cannot be taken either, and is gone after the try.
    EXPECT_EQ(storage->write([&](StorageTransaction& tx) { return tx.take_ticket("code", "k1", 1500); }), std::nullopt);
    EXPECT_EQ(storage->write([&](StorageTransaction& tx) { return tx.take_ticket("code", "k2", 1500); }), "two");
    EXPECT_EQ(other->write([&](StorageTransaction& tx) { return tx.take_ticket("code", "k2", 1500); }), std::nullopt);

    storage->write([&](StorageTransaction& tx) {
        tx.put_ticket("code", "late", "ann", "", 9000);
        tx.put_ticket("code", "soon", "ann", "", 4000);
        tx.put_ticket("code", "sooner", "bob", "", 3500);
        // Only the owner's own soonest goes.
        tx.drop_soonest_ticket("code", "ann");
        tx.forget_expired_tickets(3000);
    });
    storage->read([&](StorageTransaction& tx) {
        EXPECT_EQ(tx.ticket("code", "late", 0), "");
        EXPECT_EQ(tx.ticket("code", "soon", 0), std::nullopt);
        EXPECT_EQ(tx.ticket("code", "sooner", 0), "");
        EXPECT_EQ(tx.ticket("token", "k1", 0), std::nullopt);
    });
}

TEST_P(StorageTest, APaidReplyIsKeptOncePerRequestIdUntilItIsForgotten)
{
    auto ann = add_player("1");
    auto bob = add_player("2");
    storage->write([&](StorageTransaction& tx) {
        tx.put_paid_reply(ann, "r1", { "call a", "{\"status\":true}", 1000 });
        tx.put_paid_reply(bob, "r1", { "call b", "{\"status\":false}", 5000 });
    });
    auto kept = open()->read([&](StorageTransaction& tx) { return tx.paid_reply(ann, "r1"); });
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->call, "call a");
    EXPECT_EQ(kept->reply, "{\"status\":true}");
    EXPECT_EQ(kept->created_ms, 1000);
    EXPECT_THROW(storage->write([&](StorageTransaction& tx) {
        tx.put_paid_reply(ann, "r1", { "again", "", 2000 });
    }),
        StorageError);

    storage->write([&](StorageTransaction& tx) { tx.forget_paid_replies(5000); });
    storage->read([&](StorageTransaction& tx) {
        EXPECT_EQ(tx.paid_reply(ann, "r1"), std::nullopt);
        EXPECT_EQ(tx.paid_reply(bob, "r1")->call, "call b");
    });
}

TEST_P(StorageTest, AReceiptIsRedeemedOnceWhicheverHandleAsks)
{
    auto ann = add_player("1");
    storage->write([&](StorageTransaction& tx) {
        tx.put_redeemed_receipt({ "r1", ann, "coins_500", 500, "{\"zeny\":500}", 1000 });
    });
    auto kept = open()->read([&](StorageTransaction& tx) { return tx.redeemed_receipt("r1"); });
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->player_id, ann);
    EXPECT_EQ(kept->product_id, "coins_500");
    EXPECT_EQ(kept->zeny, 500);
    EXPECT_EQ(kept->reply, "{\"zeny\":500}");
    EXPECT_EQ(kept->redeemed_ms, 1000);
    EXPECT_THROW(open()->write([&](StorageTransaction& tx) {
        tx.put_redeemed_receipt({ "r1", ann, "coins_1200", 1200, "{}", 2000 });
    }),
        StorageError);
    EXPECT_EQ(storage->read([&](StorageTransaction& tx) { return tx.redeemed_receipt("r2"); }), std::nullopt);
}

TEST_P(StorageTest, TheLastCoinsGoToExactlyOneOfManyRacingSpenders)
{
    constexpr int PLAYERS = 4;
    constexpr int SPENDERS = 6;
    std::vector<std::int64_t> players;
    for (int i = 0; i < PLAYERS; ++i)
        players.push_back(add_player(std::to_string(i), 100));
    // Spread over two handles, as over two server processes.
    std::array<std::unique_ptr<Storage>, 2> handles { open(), open() };
    std::atomic<int> wins { 0 };
    std::vector<std::thread> threads;
    for (int s = 0; s < SPENDERS; ++s) {
        threads.emplace_back([&, s] {
            auto& handle = *handles[static_cast<std::size_t>(s % 2)];
            for (auto id : players) {
                try {
                    handle.write([&](StorageTransaction& tx) {
                        auto row = *tx.player(id);
                        if (row.zeny < 100)
                            throw Refused();
                        row.zeny -= 100;
                        tx.update_player(row);
                        tx.insert_emoji(id, 100 + s, 1);
                    });
                    ++wins;
                } catch (Refused const&) {
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wins, PLAYERS);
    for (auto id : players) {
        EXPECT_EQ(player(id).zeny, 0);
        EXPECT_EQ(storage->read([&](StorageTransaction& tx) { return tx.emoji(id).size(); }), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Databases, StorageTest, ::testing::Values("sqlite", "postgresql"), [](auto const& test) { return test.param; });

TEST(PostgresStorageTest, RefusesAnUnreachableDatabaseWithoutShowingItsPassword)
{
    try {
        vx::PostgresStorage storage("postgresql://vexamo:hunter2@/nowhere?host=/nonexistent-vx-folder");
        FAIL() << "an unreachable database was accepted";
    } catch (StorageError const& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("cannot connect to postgresql://vexamo:***@/nowhere"), std::string::npos) << message;
        EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
    }
}

TEST(PostgresStorageTest, ACallAfterTheDatabaseWentAwayFailsCleanly)
{
    if (auto why = TestPostgres::unavailable(); !why.empty())
        GTEST_SKIP() << why;
    TestPostgres database;
    vx::PostgresStorage storage(database.url());
    database.drop();
    EXPECT_THROW(storage.write([](StorageTransaction& tx) { tx.insert_player(sample_player("1")); }), StorageError);
}

TEST(PostgresStorageTest, AFailedCallGivesItsConnectionBack)
{
    if (auto why = TestPostgres::unavailable(); !why.empty())
        GTEST_SKIP() << why;
    TestPostgres database;
    // One connection: a call that kept it would leave the next one waiting for ever.
    vx::PostgresStorage storage(database.url(), 1);
    storage.write([](StorageTransaction& tx) { tx.insert_player(sample_player("1")); });
    EXPECT_THROW(storage.write([](StorageTransaction&) { throw Refused(); }), Refused);
    EXPECT_THROW(storage.write([](StorageTransaction& tx) { tx.insert_player(sample_player("1")); }), StorageError);
    auto id = storage.write([](StorageTransaction& tx) { return tx.insert_player(sample_player("2")); });
    EXPECT_TRUE(storage.read([&](StorageTransaction& tx) { return tx.player(id).has_value(); }));
}

TEST(PostgresStorageTest, ConnectionsTheDatabaseClosedAreOpenedAgain)
{
    if (auto why = TestPostgres::unavailable(); !why.empty())
        GTEST_SKIP() << why;
    TestPostgres database;
    vx::PostgresStorage storage(database.url());
    auto id = storage.write([](StorageTransaction& tx) { return tx.insert_player(sample_player("1")); });
    // What a database restart does to the pool's idle connections.
    database.execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                     "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    storage.write([&](StorageTransaction& tx) {
        auto row = *tx.player(id);
        row.zeny = 7;
        tx.update_player(row);
    });
    EXPECT_EQ(storage.read([&](StorageTransaction& tx) { return tx.player(id)->zeny; }), 7);
}

TEST(PostgresStorageTest, KeepsPasswordsOutOfMessages)
{
    struct Case {
        char const* url;
        char const* shown;
    };
    Case const cases[] = {
        { "postgresql://u:secret@db.example:5432/vx", "postgresql://u:***@db.example:5432/vx" },
        { "postgresql://u@db/vx?password=secret&sslmode=require", "postgresql://u@db/vx?password=***&sslmode=require" },
        { "postgres://db/vx", "postgres://db/vx" },
        { "postgresql://u:p@ss@db/vx", "postgresql://u:***@db/vx" },
        { "postgresql://db:5432/vx@home", "postgresql://db:5432/vx@home" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(vx::PostgresStorage::without_password(c.url), c.shown) << c.url;
}

}
