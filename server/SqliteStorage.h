#pragma once

#include "server/Storage.h"

#include <filesystem>
#include <map>
#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

namespace vx {

// Storage in one SQLite file in WAL mode. Transactions run one at a time, so a balance check
// and its debit can never interleave with another call's. Statements are parameterized only.
class SqliteStorage final : public Storage {
public:
    // Opens or creates the database, bringing its schema up to SCHEMA_VERSION.
    explicit SqliteStorage(std::filesystem::path const& file);
    ~SqliteStorage() override;
    SqliteStorage(SqliteStorage const&) = delete;
    SqliteStorage& operator=(SqliteStorage const&) = delete;

    int schema_version() override;
    // Writes the whole log into the database file; throws when it cannot (a full disk).
    void checkpoint();

protected:
    void transaction(bool writes, std::function<void(StorageTransaction&)> const& work) override;

private:
    static constexpr int BUSY_TIMEOUT_MS = 5000;

    class Transaction;
    friend class Transaction;

    sqlite3_stmt* statement(char const* sql);
    void execute(char const* sql);
    void reset_statements();
    int stored_version();
    void use_write_ahead_log();
    void migrate();
    // Throws when a row refers to one that is not there.
    void check_references();
    [[noreturn]] void fail(std::string const& what);

    std::mutex m_mutex;
    sqlite3* m_db { nullptr };
    std::map<char const*, sqlite3_stmt*> m_statements;
};

}
