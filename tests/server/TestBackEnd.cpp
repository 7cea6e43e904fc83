#include "TestBackEnd.h"

// Makes the PostgreSQL database first when one is asked for.
static vx::ServerOptions options_for(
    TestContent const& files, std::string const& database, std::optional<TestPostgres>& postgres)
{
    vx::ServerOptions options;
    options.content = files.content();
    options.data = files.data();
    options.seed = files.content() / "social" / "seed.json";
    if (database == "postgresql")
        options.database = postgres.emplace().url();
    return options;
}

static std::unique_ptr<vx::BackEnd> started(
    vx::ServerOptions const& options, vx::Calendar const& calendar, vx::Clock const& clock)
{
    auto backend = std::make_unique<vx::BackEnd>(options, calendar, clock);
    backend->start();
    return backend;
}

TestBackEnd::TestBackEnd(std::string const& database)
    : m_backend(started(options_for(m_files, database, m_postgres), calendar, clock))
    , m_client(m_backend->base_url())
{
}
