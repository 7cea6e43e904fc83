#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vx {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Persistent key-value pairs in named areas ("data", "version", ...), on SQLite.
// Keys and values are any bytes; every set and remove is durable when it returns.
class KeyValueStore {
public:
    // Opens or creates the database file; ":memory:" gives a store that lives with the object.
    // Throws StoreError naming the path when the file is not a store this version can use.
    explicit KeyValueStore(std::string const& path);
    ~KeyValueStore();
    KeyValueStore(KeyValueStore const&) = delete;
    KeyValueStore& operator=(KeyValueStore const&) = delete;

    // nullopt when the key is absent; an empty value is a present, empty text.
    std::optional<std::string> get(std::string_view area, std::string_view key) const;
    void set(std::string_view area, std::string_view key, std::string_view value);
    void remove(std::string_view area, std::string_view key);
    bool contains(std::string_view area, std::string_view key) const;

    // Layout version kept in the database's user_version.
    static constexpr int SCHEMA_VERSION = 1;

private:
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    void close();
    void execute(char const* sql);
    void prepare_schema();
    Statement prepare(char const* sql);
    // Binds area and key as the first two parameters.
    void bind_key(sqlite3_stmt* statement, std::string_view area, std::string_view key) const;
    void bind_blob(sqlite3_stmt* statement, int index, std::string_view bytes) const;
    void run(sqlite3_stmt* statement, std::string_view what) const;
    [[noreturn]] void fail(std::string_view what) const;

    sqlite3* m_db { nullptr };
    std::string m_path;
    Statement m_get;
    Statement m_set;
    Statement m_remove;
};

}
