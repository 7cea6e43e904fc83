#pragma once

#include "server/Storage.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Storage on one PostgreSQL database that any number of server processes share. Writes run
// serialisable and are tried again when the database reports a conflict, so each call's rules
// hold as if calls ran one at a time; a read sees one snapshot. Statements are parameterised
// only. Each running transaction holds a connection of a small pool.
class PostgresStorage final : public Storage {
public:
    static constexpr int MAX_CONNECTIONS = 8;
    // A transaction that keeps losing to others this often is given up as a failure.
    static constexpr int MAX_ATTEMPTS = 30;

    // Connects to a postgresql:// URL and brings the schema up to SCHEMA_VERSION. Throws
    // StorageError, naming the database without its password, when it cannot be reached or
    // refuses.
    explicit PostgresStorage(std::string url, int max_connections = MAX_CONNECTIONS);
    ~PostgresStorage() override;
    PostgresStorage(PostgresStorage const&) = delete;
    PostgresStorage& operator=(PostgresStorage const&) = delete;

    int schema_version() override;

    static bool is_postgres_url(std::string_view url);
    // The URL with any password in it replaced by "***", fit for messages.
    static std::string without_password(std::string_view url);

protected:
    void transaction(bool writes, std::function<void(StorageTransaction&)> const& work) override;

private:
    class Transaction;
    struct Link;
    using Connection = std::unique_ptr<Link>;

    Connection connect();
    Connection acquire();
    void release(Connection connection);
    void migrate();

    std::string m_url;
    int m_max_connections;
    std::mutex m_mutex;
    std::condition_variable m_released;
    std::vector<Connection> m_idle;
    int m_open { 0 };
};

}
