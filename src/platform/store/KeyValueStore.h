#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;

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
    explicit KeyValueStore(std::string const& path);
    ~KeyValueStore();
    KeyValueStore(KeyValueStore const&) = delete;
    KeyValueStore& operator=(KeyValueStore const&) = delete;

    // nullopt when the key is absent; an empty value is a present, empty text.
    std::optional<std::string> get(std::string_view area, std::string_view key) const;
    void set(std::string_view area, std::string_view key, std::string_view value);
    void remove(std::string_view area, std::string_view key);
    bool contains(std::string_view area, std::string_view key) const;

private:
    sqlite3* m_db { nullptr };
    std::string m_path;
};

}
