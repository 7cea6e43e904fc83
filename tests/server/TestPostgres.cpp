/*
 * Creates a randomly named database on the cluster that the state file points to, runs statements
 * on it and drops it at the end. Creating and dropping go through the "postgres" database, since
 * PostgreSQL cannot drop the one a session is connected to.
 */
#include "TestPostgres.h"

#include "platform/codec/Tokens.h"

#include <pqxx/pqxx>

#include <fstream>
#include <stdexcept>

namespace {

// "host DIR" or "unavailable REASON", as the start script left them.
std::string state_value(std::string const& key)
{
    std::ifstream in(VX_TEST_POSTGRES_STATE);
    std::string line;
    while (std::getline(in, line)) {
        // The added space keeps a longer key from matching; without such a line, or without the
        // file, the result is empty.
        if (line.starts_with(key + " "))
            return line.substr(key.size() + 1);
    }
    return "";
}

std::string url_of(std::string const& database)
{
    return "postgresql://vexamo@/" + database + "?host=" + state_value("host");
}

void run(std::string const& url, std::string const& sql)
{
    pqxx::connection connection(url);
    // PostgreSQL refuses CREATE DATABASE and DROP DATABASE inside a transaction block.
    pqxx::nontransaction tx(connection);
    tx.exec(sql);
}

}

std::string TestPostgres::unavailable(std::string const& database)
{
    if (database != "postgresql")
        return "";
    if (auto reason = state_value("unavailable"); !reason.empty())
        return "PostgreSQL is unavailable: " + reason;
    if (state_value("host").empty())
        return "the throwaway PostgreSQL was not started (run the tests through ctest)";
    return "";
}

TestPostgres::TestPostgres()
    : m_name("vx_test_" + vx::Tokens::random_hex(8))
    , m_url(url_of(m_name))
{
    run(url_of("postgres"), "CREATE DATABASE " + m_name);
}

TestPostgres::~TestPostgres()
{
    try {
        drop();
    } catch (std::exception const&) {
        // The cluster is thrown away after the tests anyway.
    }
}

void TestPostgres::execute(std::string const& sql) const
{
    run(m_url, sql);
}

void TestPostgres::drop()
{
    // IF EXISTS lets the destructor follow an explicit drop without an error.
    run(url_of("postgres"), "DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
}
