#pragma once

#include <string>

// A database of its own on the tests' throwaway PostgreSQL (started by CTest before the tests),
// dropped afterwards.
class TestPostgres {
public:
    // Why a test on the database ("sqlite" or "postgresql") cannot run here; empty when it can.
    static std::string unavailable(std::string const& database = "postgresql");

    TestPostgres();
    ~TestPostgres();
    TestPostgres(TestPostgres const&) = delete;
    TestPostgres& operator=(TestPostgres const&) = delete;

    std::string const& url() const { return m_url; }
    // Runs one statement outside a transaction on this database.
    void execute(std::string const& sql) const;
    // Removes the database now, with every connection to it.
    void drop();

private:
    std::string m_name;
    std::string m_url;
};
