/*
 * Keeps the game's players, sessions, tickets and paid replies in one SQLite file that several
 * processes may open at once. Opening makes the file if it is absent, switches it to write-ahead
 * logging and steps the schema up to date. After that, work arrives through transaction(), which
 * holds the mutex, begins, hands a Transaction to the callback and commits, or rolls back if
 * anything throws. The Transaction's methods share one cache of prepared statements on the single
 * connection, and a failed statement throws StorageError, so a callback's changes land together or
 * not at all.
 */
#include "server/SqliteStorage.h"

#include "platform/codec/Tokens.h"
#include "platform/core/ScopeGuard.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vx {

namespace {

// Each entry brings the schema from its index to index + 1.
constexpr std::array<char const*, Storage::SCHEMA_VERSION> MIGRATIONS {
    R"sql(
    CREATE TABLE player (
        id INTEGER PRIMARY KEY,
        owner_id INTEGER NOT NULL DEFAULT 0,
        portal TEXT NOT NULL,
        portal_id TEXT NOT NULL,
        name TEXT NOT NULL,
        portal_name TEXT NOT NULL,
        email TEXT NOT NULL,
        device_id TEXT NOT NULL,
        gender INTEGER NOT NULL,
        skin INTEGER NOT NULL CHECK (skin BETWEEN 1 AND 5),
        zeny INTEGER NOT NULL CHECK (zeny >= 0),
        status TEXT NOT NULL,
        rated INTEGER NOT NULL,
        login_day INTEGER NOT NULL,
        login_streak INTEGER NOT NULL,
        created_day INTEGER NOT NULL
    );
    CREATE UNIQUE INDEX player_account ON player (portal, portal_id) WHERE owner_id = 0;
    CREATE UNIQUE INDEX player_friend_avatar ON player (owner_id, portal_id) WHERE owner_id != 0;
    CREATE INDEX player_avatars_by_day ON player (owner_id, created_day);
    CREATE TABLE wardrobe (
        id INTEGER PRIMARY KEY,
        player_id INTEGER NOT NULL REFERENCES player (id),
        equip_id INTEGER NOT NULL,
        status INTEGER NOT NULL,
        UNIQUE (player_id, equip_id)
    );
    CREATE TABLE player_emoji (
        player_id INTEGER NOT NULL REFERENCES player (id),
        emoji_id INTEGER NOT NULL,
        day INTEGER NOT NULL,
        PRIMARY KEY (player_id, emoji_id)
    );
    )sql",
    R"sql(
    CREATE TABLE game_session (
        id TEXT PRIMARY KEY,
        player_id INTEGER NOT NULL UNIQUE REFERENCES player (id)
    );
    CREATE TABLE social_ticket (
        kind TEXT NOT NULL,
        key TEXT NOT NULL,
        body TEXT NOT NULL,
        expires_ms INTEGER NOT NULL,
        PRIMARY KEY (kind, key)
    );
    CREATE INDEX social_ticket_expiry ON social_ticket (expires_ms);
    )sql",
    R"sql(
    ALTER TABLE social_ticket ADD COLUMN owner TEXT NOT NULL DEFAULT '';
    CREATE INDEX social_ticket_owner ON social_ticket (kind, owner, expires_ms);
    CREATE TABLE paid_reply (
        player_id INTEGER NOT NULL REFERENCES player (id),
        request_id TEXT NOT NULL,
        call TEXT NOT NULL,
        reply TEXT NOT NULL,
        created_ms INTEGER NOT NULL,
        PRIMARY KEY (player_id, request_id)
    );
    CREATE INDEX paid_reply_age ON paid_reply (created_ms);
    )sql",
    R"sql(
    CREATE TABLE store_receipt (
        receipt_id TEXT PRIMARY KEY,
        -- No reference to the player: a receipt pays once even after its player's account is gone.
        player_id INTEGER NOT NULL,
        product_id TEXT NOT NULL,
        zeny INTEGER NOT NULL,
        reply TEXT NOT NULL,
        redeemed_ms INTEGER NOT NULL
    );
    CREATE INDEX store_receipt_player ON store_receipt (player_id);
    )sql",
    // A deleted player's number is never given to a new one (a plain rowid would take the largest
    // again): the table is made again with AUTOINCREMENT, its rows and numbers kept.
    R"sql(
    CREATE TABLE player_numbered (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        owner_id INTEGER NOT NULL DEFAULT 0,
        portal TEXT NOT NULL,
        portal_id TEXT NOT NULL,
        name TEXT NOT NULL,
        portal_name TEXT NOT NULL,
        email TEXT NOT NULL,
        device_id TEXT NOT NULL,
        gender INTEGER NOT NULL,
        skin INTEGER NOT NULL CHECK (skin BETWEEN 1 AND 5),
        zeny INTEGER NOT NULL CHECK (zeny >= 0),
        status TEXT NOT NULL,
        rated INTEGER NOT NULL,
        login_day INTEGER NOT NULL,
        login_streak INTEGER NOT NULL,
        created_day INTEGER NOT NULL
    );
    INSERT INTO player_numbered SELECT * FROM player;
    DROP TABLE player;
    ALTER TABLE player_numbered RENAME TO player;
    CREATE UNIQUE INDEX player_account ON player (portal, portal_id) WHERE owner_id = 0;
    CREATE UNIQUE INDEX player_friend_avatar ON player (owner_id, portal_id) WHERE owner_id != 0;
    CREATE INDEX player_avatars_by_day ON player (owner_id, created_day);
    )sql",
};

// The text is fetched before its length, because sqlite3_column_text may convert the value and
// sqlite3_column_bytes then counts the converted form. Passing the length keeps embedded zero
// bytes, and SQL NULL becomes an empty string. The result is a copy, so it outlives the next step
// or reset of the statement.
std::string column_text(sqlite3_stmt* statement, int column)
{
    auto const* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<char const*>(text), sqlite3_column_bytes(statement, column)) : "";
}

}

// The view of the database given to one callback. It holds nothing but the storage reference; its
// methods take a cached statement, bind, step and copy the results out. It relies on transaction()
// for the mutex and the open BEGIN, so it must not be kept after the callback returns.
class SqliteStorage::Transaction final : public StorageTransaction {
public:
    explicit Transaction(SqliteStorage& storage)
        : m_storage(storage)
    {
    }

    std::optional<PlayerRow> player(std::int64_t id) override
    {
        auto* s = prepare("SELECT id, owner_id, portal, portal_id, name, portal_name, email, device_id, gender, "
                          "skin, zeny, status, rated, login_day, login_streak, created_day FROM player WHERE id = ?1");
        sqlite3_bind_int64(s, 1, id);
        if (!step(s))
            return std::nullopt;
        // The column numbers follow the order of the SELECT list, so a column added in the middle
        // shifts each number after it.
        PlayerRow row;
        row.id = sqlite3_column_int64(s, 0);
        row.owner_id = sqlite3_column_int64(s, 1);
        row.portal = column_text(s, 2);
        row.portal_id = column_text(s, 3);
        row.name = column_text(s, 4);
        row.portal_name = column_text(s, 5);
        row.email = column_text(s, 6);
        row.device_id = column_text(s, 7);
        row.gender = sqlite3_column_int64(s, 8);
        row.skin = sqlite3_column_int64(s, 9);
        row.zeny = sqlite3_column_int64(s, 10);
        row.status = column_text(s, 11);
        row.rated = sqlite3_column_int64(s, 12);
        row.login_day = sqlite3_column_int64(s, 13);
        row.login_streak = sqlite3_column_int64(s, 14);
        row.created_day = sqlite3_column_int64(s, 15);
        return row;
    }

    std::optional<std::int64_t> find_player(std::string const& portal, std::string const& portal_id) override
    {
        // Rows with owner_id 0 are accounts, and other rows are friend avatars held under their
        // owner's id. The player_account index is unique over the accounts alone, so at most one
        // row matches here, while the same portal_id may also appear as an avatar of many owners.
        auto* s = prepare("SELECT id FROM player WHERE portal = ?1 AND portal_id = ?2 AND owner_id = 0");
        bind_text(s, 1, portal);
        bind_text(s, 2, portal_id);
        return step(s) ? std::optional(sqlite3_column_int64(s, 0)) : std::nullopt;
    }

    std::optional<std::int64_t> find_friend_avatar(std::int64_t owner_id, std::string const& portal_id) override
    {
        // For a non-zero owner the player_friend_avatar index allows one row per portal_id. An
        // owner_id of 0 would search the accounts instead, without regard to their portal.
        auto* s = prepare("SELECT id FROM player WHERE owner_id = ?1 AND portal_id = ?2");
        sqlite3_bind_int64(s, 1, owner_id);
        bind_text(s, 2, portal_id);
        return step(s) ? std::optional(sqlite3_column_int64(s, 0)) : std::nullopt;
    }

    std::int64_t count_friend_avatars(std::int64_t owner_id, std::int64_t day) override
    {
        auto* s = prepare("SELECT count(*) FROM player WHERE owner_id = ?1 AND created_day = ?2");
        sqlite3_bind_int64(s, 1, owner_id);
        sqlite3_bind_int64(s, 2, day);
        // A count without GROUP BY gives exactly one row, even when nothing matches, so the result
        // of step needs no test.
        step(s);
        return sqlite3_column_int64(s, 0);
    }

    // The id in the row is ignored: the table numbers the new player itself, and that number is
    // returned. A skin outside 1 to 5, negative zeny or an account that already exists breaks a
    // constraint, so step throws.
    std::int64_t insert_player(PlayerRow const& row) override
    {
        auto* s = prepare("INSERT INTO player (owner_id, portal, portal_id, name, portal_name, email, device_id, "
                          "gender, skin, zeny, status, rated, login_day, login_streak, created_day) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
        bind_player(s, row);
        step(s);
        // This value belongs to the connection, not the statement, so it must be read before
        // another insert runs. The mutex held by transaction() keeps other threads from inserting
        // in between.
        return sqlite3_last_insert_rowid(m_storage.m_db);
    }

    // Writes every column but the id, so the row should come from player() in the same write
    // transaction; an older copy would undo changes made since, zeny included. An id that matches
    // no row changes nothing and raises no error.
    void update_player(PlayerRow const& row) override
    {
        auto* s = prepare("UPDATE player SET owner_id = ?1, portal = ?2, portal_id = ?3, name = ?4, "
                          "portal_name = ?5, email = ?6, device_id = ?7, gender = ?8, skin = ?9, zeny = ?10, "
                          "status = ?11, rated = ?12, login_day = ?13, login_streak = ?14, created_day = ?15 "
                          "WHERE id = ?16");
        bind_player(s, row);
        // bind_player fills 1 to 15, in the same order as for the insert, which leaves 16 for the
        // id.
        sqlite3_bind_int64(s, 16, row.id);
        step(s);
    }

    // The ids are gathered into a vector before returning, so the caller can delete those players
    // without disturbing a running SELECT.
    std::vector<std::int64_t> friend_avatars(std::int64_t owner_id) override
    {
        auto* s = prepare("SELECT id FROM player WHERE owner_id = ?1 ORDER BY id");
        sqlite3_bind_int64(s, 1, owner_id);
        std::vector<std::int64_t> ids;
        while (step(s))
            ids.push_back(sqlite3_column_int64(s, 0));
        return ids;
    }

    // Removes this one player row and what refers to it. Avatars owned by the player are rows of
    // their own and stay; friend_avatars lists them for a caller that wants them gone too. With
    // foreign_keys on, deleting the player first would fail while any such reference remained.
    void delete_player(std::int64_t id) override
    {
        // The rows that refer to the player go before it.
        for (auto const* sql : { "DELETE FROM wardrobe WHERE player_id = ?1",
                 "DELETE FROM player_emoji WHERE player_id = ?1", "DELETE FROM game_session WHERE player_id = ?1",
                 "DELETE FROM paid_reply WHERE player_id = ?1", "DELETE FROM player WHERE id = ?1" }) {
            // Each text in the list is a literal with its own lasting address, as the cache in
            // statement() requires.
            auto* s = prepare(sql);
            sqlite3_bind_int64(s, 1, id);
            step(s);
        }
    }

    std::vector<WardrobeRow> wardrobe(std::int64_t player_id) override
    {
        auto* s = prepare("SELECT id, equip_id, status FROM wardrobe WHERE player_id = ?1 ORDER BY id");
        sqlite3_bind_int64(s, 1, player_id);
        std::vector<WardrobeRow> rows;
        while (step(s))
            rows.push_back({ sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2) });
        return rows;
    }

    // A player has one row for each equip_id, so inserting the same one again makes step throw, as
    // does a player_id with no player. The returned row id is what set_wardrobe_status takes.
    std::int64_t insert_wardrobe(std::int64_t player_id, std::int64_t equip_id, std::int64_t status) override
    {
        auto* s = prepare("INSERT INTO wardrobe (player_id, equip_id, status) VALUES (?1, ?2, ?3)");
        sqlite3_bind_int64(s, 1, player_id);
        sqlite3_bind_int64(s, 2, equip_id);
        sqlite3_bind_int64(s, 3, status);
        step(s);
        return sqlite3_last_insert_rowid(m_storage.m_db);
    }

    void set_wardrobe_status(std::int64_t row_id, std::int64_t status) override
    {
        auto* s = prepare("UPDATE wardrobe SET status = ?2 WHERE id = ?1");
        sqlite3_bind_int64(s, 1, row_id);
        sqlite3_bind_int64(s, 2, status);
        step(s);
    }

    std::vector<EmojiRow> emoji(std::int64_t player_id) override
    {
        // Ordering by rowid lists the emoji in the order they were inserted, not by number or day.
        auto* s = prepare("SELECT emoji_id, day FROM player_emoji WHERE player_id = ?1 ORDER BY rowid");
        sqlite3_bind_int64(s, 1, player_id);
        std::vector<EmojiRow> rows;
        while (step(s))
            rows.push_back({ sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1) });
        return rows;
    }

    void insert_emoji(std::int64_t player_id, std::int64_t emoji_id, std::int64_t day) override
    {
        auto* s = prepare("INSERT INTO player_emoji (player_id, emoji_id, day) VALUES (?1, ?2, ?3)");
        sqlite3_bind_int64(s, 1, player_id);
        sqlite3_bind_int64(s, 2, emoji_id);
        sqlite3_bind_int64(s, 3, day);
        step(s);
    }

    // player_id is unique in game_session, so a player has one session: a second call overwrites
    // the id, and session_player no longer finds the old one. Only a clash on player_id is handled
    // this way; a session id already used by another player makes step throw.
    void replace_session(std::string const& session_id, std::int64_t player_id) override
    {
        auto* s = prepare("INSERT INTO game_session (id, player_id) VALUES (?1, ?2) "
                          "ON CONFLICT (player_id) DO UPDATE SET id = excluded.id");
        bind_text(s, 1, session_id);
        sqlite3_bind_int64(s, 2, player_id);
        step(s);
    }

    std::optional<std::int64_t> session_player(std::string const& session_id) override
    {
        auto* s = prepare("SELECT player_id FROM game_session WHERE id = ?1");
        bind_text(s, 1, session_id);
        return step(s) ? std::optional(sqlite3_column_int64(s, 0)) : std::nullopt;
    }

    // Putting a kind and key that exist already replaces the row's owner, body and expiry, so the
    // ticket then counts against the new owner.
    void put_ticket(std::string const& kind, std::string const& key, std::string const& owner, std::string const& body,
        std::int64_t expires_ms) override
    {
        auto* s = prepare("INSERT INTO social_ticket (kind, key, owner, body, expires_ms) VALUES (?1, ?2, ?3, ?4, ?5) "
                          "ON CONFLICT (kind, key) DO UPDATE SET owner = excluded.owner, body = excluded.body, "
                          "expires_ms = excluded.expires_ms");
        bind_text(s, 1, kind);
        bind_text(s, 2, key);
        bind_text(s, 3, owner);
        bind_text(s, 4, body);
        sqlite3_bind_int64(s, 5, expires_ms);
        step(s);
    }

    std::optional<std::string> ticket(std::string const& kind, std::string const& key, std::int64_t now_ms) override
    {
        // A ticket is live while its expiry lies after now: one expiring at 1000 is found at 999
        // and not at 1000. forget_expired_tickets uses the exact opposite test, so it never
        // removes a ticket that could still be found here.
        auto* s = prepare("SELECT body FROM social_ticket WHERE kind = ?1 AND key = ?2 AND expires_ms > ?3");
        bind_text(s, 1, kind);
        bind_text(s, 2, key);
        sqlite3_bind_int64(s, 3, now_ms);
        return step(s) ? std::optional(column_text(s, 0)) : std::nullopt;
    }

    // Looks up and deletes in one statement, so a ticket cannot be read twice by two takers: the
    // second finds no row. An expired ticket is deleted as well, but the caller gets nothing for
    // it.
    std::optional<std::string> take_ticket(
        std::string const& kind, std::string const& key, std::int64_t now_ms) override
    {
        auto* s = prepare("DELETE FROM social_ticket WHERE kind = ?1 AND key = ?2 RETURNING body, expires_ms");
        bind_text(s, 1, kind);
        bind_text(s, 2, key);
        if (!step(s))
            return std::nullopt;
        // Both columns are copied out before stepping on, since the next step makes the current
        // row's values invalid.
        auto body = column_text(s, 0);
        bool live = sqlite3_column_int64(s, 1) > now_ms;
        // RETURNING rows are all produced before the first; stepping to the end finishes the delete.
        while (step(s)) { }
        return live ? std::optional(body) : std::nullopt;
    }

    std::int64_t count_tickets(std::string const& kind, std::string const& owner) override
    {
        auto* s = prepare("SELECT count(*) FROM social_ticket WHERE kind = ?1 AND owner = ?2");
        bind_text(s, 1, kind);
        bind_text(s, 2, owner);
        step(s);
        return sqlite3_column_int64(s, 0);
    }

    void drop_soonest_ticket(std::string const& kind, std::string const& owner) override
    {
        // The inner SELECT picks the owner's ticket with the earliest expiry. If the owner has
        // none it yields NULL, which equals no key, so nothing is deleted. Kind and key together
        // are the primary key, so no more than one row goes.
        auto* s = prepare("DELETE FROM social_ticket WHERE kind = ?1 AND key = (SELECT key FROM social_ticket "
                          "WHERE kind = ?1 AND owner = ?2 ORDER BY expires_ms LIMIT 1)");
        bind_text(s, 1, kind);
        bind_text(s, 2, owner);
        step(s);
    }

    void forget_expired_tickets(std::int64_t now_ms) override
    {
        auto* s = prepare("DELETE FROM social_ticket WHERE expires_ms <= ?1");
        sqlite3_bind_int64(s, 1, now_ms);
        step(s);
    }

    void drop_tickets(std::string const& kind, std::string const& owner_prefix) override
    {
        // Comparing with substr takes the prefix literally, where LIKE would treat % and _ as
        // wildcards and ignore the case of ASCII letters. The prefix \"7:\" matches owner \"7:a\"
        // but not \"70:a\", while a bare \"7\" would match both, so a caller that means one whole
        // id has to include the separator.
        auto* s = prepare("DELETE FROM social_ticket WHERE kind = ?1 AND substr(owner, 1, length(?2)) = ?2");
        bind_text(s, 1, kind);
        bind_text(s, 2, owner_prefix);
        step(s);
    }

    std::optional<PaidReply> paid_reply(std::int64_t player_id, std::string const& request_id) override
    {
        auto* s = prepare("SELECT call, reply, created_ms FROM paid_reply WHERE player_id = ?1 AND request_id = ?2");
        sqlite3_bind_int64(s, 1, player_id);
        bind_text(s, 2, request_id);
        if (!step(s))
            return std::nullopt;
        return PaidReply { column_text(s, 0), column_text(s, 1), sqlite3_column_int64(s, 2) };
    }

    // A plain INSERT: a second reply for the same player and request breaks the primary key, so
    // step throws and the whole transaction is undone. Calling paid_reply first, in the same write
    // transaction, tells a repeated request from a new one.
    void put_paid_reply(std::int64_t player_id, std::string const& request_id, PaidReply const& reply) override
    {
        auto* s = prepare("INSERT INTO paid_reply (player_id, request_id, call, reply, created_ms) "
                          "VALUES (?1, ?2, ?3, ?4, ?5)");
        sqlite3_bind_int64(s, 1, player_id);
        bind_text(s, 2, request_id);
        bind_text(s, 3, reply.call);
        bind_text(s, 4, reply.reply);
        sqlite3_bind_int64(s, 5, reply.created_ms);
        step(s);
    }

    void forget_paid_replies(std::int64_t before_ms) override
    {
        // A reply created exactly at before_ms is kept.
        auto* s = prepare("DELETE FROM paid_reply WHERE created_ms < ?1");
        sqlite3_bind_int64(s, 1, before_ms);
        step(s);
    }

    std::optional<RedeemedReceipt> redeemed_receipt(std::string const& receipt_id) override
    {
        auto* s = prepare("SELECT receipt_id, player_id, product_id, zeny, reply, redeemed_ms FROM store_receipt "
                          "WHERE receipt_id = ?1");
        bind_text(s, 1, receipt_id);
        if (!step(s))
            return std::nullopt;
        return RedeemedReceipt { column_text(s, 0), sqlite3_column_int64(s, 1), column_text(s, 2),
            sqlite3_column_int64(s, 3), column_text(s, 4), sqlite3_column_int64(s, 5) };
    }

    // The receipt id is the primary key, so storing one a second time throws, and whatever else
    // the same transaction changed is rolled back with it.
    void put_redeemed_receipt(RedeemedReceipt const& receipt) override
    {
        auto* s = prepare("INSERT INTO store_receipt (receipt_id, player_id, product_id, zeny, reply, redeemed_ms) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        bind_text(s, 1, receipt.receipt_id);
        sqlite3_bind_int64(s, 2, receipt.player_id);
        bind_text(s, 3, receipt.product_id);
        sqlite3_bind_int64(s, 4, receipt.zeny);
        bind_text(s, 5, receipt.reply);
        sqlite3_bind_int64(s, 6, receipt.redeemed_ms);
        step(s);
    }

private:
    sqlite3_stmt* prepare(char const* sql) { return m_storage.statement(sql); }

    void bind_text(sqlite3_stmt* s, int index, std::string const& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the string may go away before
        // the statement is stepped. The explicit size carries embedded zero bytes through.
        sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

    // Shared by insert_player and update_player, whose SQL must both number these fifteen columns
    // in this order.
    void bind_player(sqlite3_stmt* s, PlayerRow const& row)
    {
        sqlite3_bind_int64(s, 1, row.owner_id);
        bind_text(s, 2, row.portal);
        bind_text(s, 3, row.portal_id);
        bind_text(s, 4, row.name);
        bind_text(s, 5, row.portal_name);
        bind_text(s, 6, row.email);
        bind_text(s, 7, row.device_id);
        sqlite3_bind_int64(s, 8, row.gender);
        sqlite3_bind_int64(s, 9, row.skin);
        sqlite3_bind_int64(s, 10, row.zeny);
        bind_text(s, 11, row.status);
        sqlite3_bind_int64(s, 12, row.rated);
        sqlite3_bind_int64(s, 13, row.login_day);
        sqlite3_bind_int64(s, 14, row.login_streak);
        sqlite3_bind_int64(s, 15, row.created_day);
    }

    // True while a row is there; false when the statement is done.
    bool step(sqlite3_stmt* s)
    {
        int result = sqlite3_step(s);
        if (result == SQLITE_ROW)
            return true;
        // The message carries the SQL text with its ?1 placeholders, not the values bound to them.
        // fail throws, so callers see only a row or a finished statement.
        if (result != SQLITE_DONE)
            m_storage.fail(std::string("storage: ") + sqlite3_sql(s));
        return false;
    }

    SqliteStorage& m_storage;
};

// A new database is made whole under a private name, owner-only, and linked into place: one that
// cannot be made (a full disk) leaves nothing behind, and of processes starting together one
// makes it and every other opens that one.
static void make_database(std::filesystem::path const& file)
{
    auto draft = file;
    // Private to this caller: threads of one process may be making the same file.
    draft += ".new" + Tokens::random_hex(8);
    auto remove_draft = [&] {
        // Some of these names may not exist, so the results of unlink are ignored.
        for (auto const* suffix : { "", "-wal", "-shm", "-journal" })
            unlink((draft.string() + suffix).c_str());
    };
    // The file is created here so that it has mode 0600 from the start; SQLite would apply its own
    // wider default. SQLite accepts an empty file as an empty database.
    int fd = open(draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw StorageError("storage: cannot make " + file.string() + ": " + std::strerror(errno));
    close(fd);
    ScopeGuard clean_up(remove_draft);
    // Closing it writes the log back into the file, so the file alone is the whole database.
    {
        // The draft exists by now, so this constructor does not come back to make_database; it
        // goes straight on to run the migrations in it.
        SqliteStorage made(draft);
        // Closing would try the same, but says nothing when it fails: the file linked below
        // would then lack what stayed in the log.
        made.checkpoint();
    }
    // link fails when the name is taken, where rename would replace a database that another
    // process may already have open. EEXIST therefore counts as success, and the caller opens the
    // file that won. The clean-up then removes only the draft's name; the linked file keeps its
    // contents.
    int linked = link(draft.c_str(), file.c_str());
    // Saved at once, because later calls may overwrite errno.
    int error = errno;
    if (linked != 0 && error != EEXIST)
        throw StorageError("storage: cannot make " + file.string() + ": " + std::strerror(error));
}

SqliteStorage::SqliteStorage(std::filesystem::path const& file)
{
    // Another process may create the file just after this test; make_database copes with that.
    if (!std::filesystem::exists(file))
        make_database(file);
    // Without the CREATE flag a missing file is an error, so SQLite cannot make one with wider
    // permissions. NOMUTEX leaves out the connection's own locking, which makes m_mutex the guard
    // between threads.
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle, which holds the message and has to be
        // closed; it is null only when memory ran out.
        std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw StorageError("storage: cannot open " + file.string() + ": " + message);
    }
    // The destructor does not run for a constructor that throws.
    ScopeGuard close_on_failure([this] {
        for (auto& [sql, statement] : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    });
    sqlite3_busy_timeout(m_db, BUSY_TIMEOUT_MS);
    use_write_ahead_log();
    // In WAL mode a commit survives the process being killed; FULL also syncs it to disk.
    execute("PRAGMA synchronous = FULL");
    // This setting belongs to the connection and is not stored in the file, so each opening has to
    // make it again.
    execute("PRAGMA foreign_keys = ON");
    migrate();
    close_on_failure.dismiss();
}

SqliteStorage::~SqliteStorage()
{
    // sqlite3_close refuses to close a connection that still has unfinalized statements, so they
    // go first.
    for (auto& [sql, statement] : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

// Always throws. The message is that of the connection's latest failed call, so call this before
// using the connection for anything else.
void SqliteStorage::fail(std::string const& what)
{
    throw StorageError(what + ": " + sqlite3_errmsg(m_db));
}

// Runs all the statements in the text, as the multi-statement migrations need, and stops at the
// first that fails. Unlike statement() it keeps no pointer to the text, so a temporary string will
// do.
void SqliteStorage::execute(char const* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StorageError(std::string("storage: ") + sql + ": " + message);
    }
}

// Statements are kept prepared, keyed by their text's address: each is one string literal.
sqlite3_stmt* SqliteStorage::statement(char const* sql)
{
    // Only the pointer is compared, so a text built at run time must not be passed: its address
    // could later hold different SQL and bring back the wrong statement.
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) != SQLITE_OK)
            fail(std::string("storage: cannot prepare ") + sql);
        it = m_statements.emplace(sql, prepared).first;
    }
    // A reset ends the previous run but keeps its bindings, so those are cleared separately. As
    // each text has one statement, asking for it again cuts short a run still in progress; finish
    // reading before calling the same method again.
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
}

// A statement left mid-way keeps its snapshot after the commit; a later write from that old
// snapshot would fail at once where another connection (another process) has written since.
void SqliteStorage::reset_statements()
{
    // Lookups that stop at their first row, such as player(), are what is left mid-way here.
    for (auto& [sql, statement] : m_statements)
        sqlite3_reset(statement);
}

int SqliteStorage::schema_version()
{
    std::lock_guard lock(m_mutex);
    return stored_version();
}

// Takes no lock, so that migrate can call it inside its own transaction. A new database reports 0,
// which makes the first migration its starting point.
int SqliteStorage::stored_version()
{
    auto* s = statement("PRAGMA user_version");
    sqlite3_step(s);
    int version = sqlite3_column_int(s, 0);
    sqlite3_reset(s);
    return version;
}

// Switching a fresh file to WAL needs it alone; where processes open it together, SQLite may
// answer busy at once instead of waiting in the busy handler, so the wait is here.
void SqliteStorage::use_write_ahead_log()
{
    // With a limit of 50 it would try at 0, 10, 20, 30, 40 and 50, then fail. Only its own sleeps
    // are counted, not time spent inside SQLite. Any result other than busy fails at once.
    for (int waited_ms = 0;; waited_ms += 10) {
        int result = sqlite3_exec(m_db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (result == SQLITE_OK)
            return;
        if (result != SQLITE_BUSY || waited_ms >= BUSY_TIMEOUT_MS)
            fail("storage: PRAGMA journal_mode = WAL");
        sqlite3_sleep(10);
    }
}

// Each step reads the version under the write lock: a process opening the file at the same time
// may have taken the step already.
void SqliteStorage::migrate()
{
    // A step may make a table that others refer to again; SQLite lets that happen only with the
    // checks off, outside a transaction, so each step checks the references itself.
    execute("PRAGMA foreign_keys = OFF");
    // Restores the checks on each way out, including a throw from a step.
    ScopeGuard checks_on([this] { sqlite3_exec(m_db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr); });
    // Each round takes one step in its own transaction. A file at version 3 runs entry 3, is
    // marked 4 and comes round again for entry 4. A failure keeps the steps already committed, and
    // the next opening resumes from there.
    for (;;) {
        execute("BEGIN IMMEDIATE");
        ScopeGuard roll_back([this] { sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr); });
        int version = stored_version();
        // Refusing a newer file also keeps the index into MIGRATIONS within its bounds.
        if (version > SCHEMA_VERSION)
            throw StorageError("storage: schema version " + std::to_string(version) + " is newer than this server's "
                + std::to_string(SCHEMA_VERSION));
        if (version == SCHEMA_VERSION) {
            execute("COMMIT");
            roll_back.dismiss();
            return;
        }
        execute(MIGRATIONS[static_cast<std::size_t>(version)]);
        check_references();
        execute(("PRAGMA user_version = " + std::to_string(version + 1)).c_str());
        execute("COMMIT");
        roll_back.dismiss();
        // So the log holds one step at a time, not every step's pages; what this cannot move
        // stays safe in the log.
        sqlite3_exec(m_db, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
    }
}

void SqliteStorage::checkpoint()
{
    std::lock_guard lock(m_mutex);
    auto* s = statement("PRAGMA wal_checkpoint(TRUNCATE)");
    int result = sqlite3_step(s);
    // The row holds a busy flag, the pages in the log and the pages moved. 0, 0, 0 is whole, while
    // 1, 12, 5 means that something blocked it with 5 of 12 moved. The columns are read before the
    // reset, which would discard them.
    bool whole
        = result == SQLITE_ROW && sqlite3_column_int(s, 0) == 0 && sqlite3_column_int(s, 1) == sqlite3_column_int(s, 2);
    sqlite3_reset(s);
    if (result != SQLITE_ROW)
        fail("storage: writing the log into the database");
    if (!whole)
        throw StorageError("storage: the log could not all be written into the database");
}

void SqliteStorage::check_references()
{
    auto* s = statement("PRAGMA foreign_key_check");
    // The check gives one row per dangling reference, with the table's name first, so the first
    // row is enough to reject the step. The name is copied before the reset invalidates it.
    bool broken = sqlite3_step(s) == SQLITE_ROW;
    std::string table = broken ? column_text(s, 0) : "";
    sqlite3_reset(s);
    if (broken)
        throw StorageError("storage: a schema step left rows of " + table + " that refer to nothing");
}

void SqliteStorage::transaction(bool writes, std::function<void(StorageTransaction&)> const& work)
{
    std::lock_guard lock(m_mutex);
    // IMMEDIATE takes the write lock up front, so what the callback reads cannot be changed by
    // another process before it writes. A plain BEGIN lets readers run beside a writer. SQLite
    // does not nest BEGIN, so the callback must not start another transaction on this storage.
    execute(writes ? "BEGIN IMMEDIATE" : "BEGIN");
    ScopeGuard roll_back([this] {
        reset_statements();
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    Transaction tx(*this);
    work(tx);
    reset_statements();
    // The guard is still armed here, so a failed commit is rolled back too and the connection is
    // ready for the next BEGIN.
    execute("COMMIT");
    roll_back.dismiss();
}

}
