#include "platform/store/KeyValueStore.h"

#include "platform/core/ScopeGuard.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// The store holds secrets (the social access token): its file and the log files SQLite keeps
// beside it are the user's alone, also where an older version made them readable by others.
// SQLite gives the log files the mode of the database file.
void make_owner_only(std::string const& path)
{
    if (path.empty() || path == ":memory:")
        return;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    fchmod(fd, 0600);
    ::close(fd);
    for (auto const* suffix : { "-wal", "-shm" })
        chmod((path + suffix).c_str(), 0600);
}

// Resets a statement on every path so that it never holds a read transaction open.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

}

void KeyValueStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

KeyValueStore::KeyValueStore(std::string const& path)
    : m_path(path)
{
    make_owner_only(path);
    int opened = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // A store that fails to open runs no destructor: the connection is closed here.
    ScopeGuard closing([this] { close(); });
    if (opened != SQLITE_OK)
        fail("cannot open");
    // WAL with FULL sync: a committed write survives a crash of the process or the machine.
    execute("PRAGMA journal_mode=WAL");
    execute("PRAGMA synchronous=FULL");
    prepare_schema();
    m_get = prepare("SELECT value FROM entries WHERE area = ?1 AND key = ?2");
    m_set = prepare("INSERT INTO entries (area, key, value) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT (area, key) DO UPDATE SET value = excluded.value");
    m_remove = prepare("DELETE FROM entries WHERE area = ?1 AND key = ?2");
    closing.dismiss();
}

KeyValueStore::~KeyValueStore()
{
    close();
}

void KeyValueStore::close()
{
    // SQLite keeps the connection open while any statement of it is alive.
    m_get.reset();
    m_set.reset();
    m_remove.reset();
    sqlite3_close(m_db);
    m_db = nullptr;
}

void KeyValueStore::prepare_schema()
{
    auto version_query = prepare("PRAGMA user_version");
    if (sqlite3_step(version_query.get()) != SQLITE_ROW)
        fail("cannot read the schema version");
    int version = sqlite3_column_int(version_query.get(), 0);
    // Finalised now so that this read is not still open when the transaction below begins.
    version_query.reset();
    if (version == SCHEMA_VERSION)
        return;
    // A new database reports 0 and goes on to be set up; with SCHEMA_VERSION at 1, a file marked 2
    // is refused.
    if (version != 0)
        throw StoreError("KeyValueStore: " + m_path + " has schema version " + std::to_string(version)
            + ", this build reads " + std::to_string(SCHEMA_VERSION));
    execute("BEGIN IMMEDIATE");
    // Armed after BEGIN and dismissed after COMMIT, so a failed COMMIT rolls back too. It calls
    // sqlite3_exec directly because execute() could throw while another exception is unwinding.
    ScopeGuard rollback([this] { sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr); });
    execute("CREATE TABLE IF NOT EXISTS entries (area BLOB NOT NULL, key BLOB NOT NULL, value BLOB NOT NULL, "
            "PRIMARY KEY (area, key)) WITHOUT ROWID");
    // Written in the same transaction as the table, so neither is committed without the other.
    execute(("PRAGMA user_version=" + std::to_string(SCHEMA_VERSION)).c_str());
    execute("COMMIT");
    rollback.dismiss();
}

std::optional<std::string> KeyValueStore::get(std::string_view area, std::string_view key) const
{
    auto* statement = m_get.get();
    ResetOnExit reset { statement };
    bind_key(statement, area, key);
    int step = sqlite3_step(statement);
    if (step == SQLITE_DONE)
        return std::nullopt;
    if (step != SQLITE_ROW)
        fail("cannot read");
    auto const* bytes = static_cast<char const*>(sqlite3_column_blob(statement, 0));
    auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, 0));
    // SQLite gives a null pointer for a zero-length blob, so null here means a present, empty
    // value. The bytes are copied before the reset ends their lifetime.
    return bytes ? std::string(bytes, size) : std::string();
}

void KeyValueStore::set(std::string_view area, std::string_view key, std::string_view value)
{
    auto* statement = m_set.get();
    ResetOnExit reset { statement };
    bind_key(statement, area, key);
    bind_blob(statement, 3, value);
    run(statement, "cannot write");
}

void KeyValueStore::remove(std::string_view area, std::string_view key)
{
    auto* statement = m_remove.get();
    ResetOnExit reset { statement };
    bind_key(statement, area, key);
    // Deleting an absent key also ends in SQLITE_DONE, so it is no error.
    run(statement, "cannot remove");
}

bool KeyValueStore::contains(std::string_view area, std::string_view key) const
{
    return get(area, key).has_value();
}

void KeyValueStore::execute(char const* sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(std::string("cannot run \"") + sql + "\"");
}

KeyValueStore::Statement KeyValueStore::prepare(char const* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        fail(std::string("cannot prepare \"") + sql + "\"");
    return Statement(statement);
}

void KeyValueStore::bind_key(sqlite3_stmt* statement, std::string_view area, std::string_view key) const
{
    bind_blob(statement, 1, area);
    bind_blob(statement, 2, key);
}

void KeyValueStore::bind_blob(sqlite3_stmt* statement, int index, std::string_view bytes) const
{
    // A zero-length blob, never NULL, so an empty value stays a present value.
    int bound = bytes.empty() ? sqlite3_bind_zeroblob(statement, index, 0)
                              : sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    if (bound != SQLITE_OK)
        fail("cannot bind a value");
}

void KeyValueStore::run(sqlite3_stmt* statement, std::string_view what) const
{
    if (sqlite3_step(statement) != SQLITE_DONE)
        fail(what);
}

void KeyValueStore::fail(std::string_view what) const
{
    // The message is copied before unwinding resets the statement or closes the connection, either
    // of which could replace it.
    std::string reason = m_db ? sqlite3_errmsg(m_db) : "out of memory";
    throw StoreError("KeyValueStore: " + std::string(what) + " " + m_path + ": " + reason);
}

}
