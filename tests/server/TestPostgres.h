#pragma once

#include <string>

// A database of its own on the tests' throwaway PostgreSQL (started by CTest before the tests),
// dropped afterwards.
class TestPostgres {
public:
    // Why there is no PostgreSQL to test on; empty when there is one.
    static std::string unavailable();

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
