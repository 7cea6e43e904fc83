/*
 * Starts a back end over a content copy, a calendar and a clock, then points a client at its URL.
 * Both constructors rely on the members' declaration order, which readies files, calendar and
 * clock before the server that uses them.
 */
#include "TestBackEnd.h"

static vx::ServerOptions options_for(TestContent const& files, std::string const& database_url)
{
    vx::ServerOptions options;
    options.content = files.content();
    options.data = files.data();
    options.seed = files.content() / "social" / "seed.json";
    options.database = database_url;
    return options;
}

static std::unique_ptr<vx::BackEnd> started(
    vx::ServerOptions const& options, vx::Calendar const& calendar, vx::Clock const& clock)
{
    auto backend = std::make_unique<vx::BackEnd>(options, calendar, clock);
    backend->start();
    return backend;
}

TestBackEnd::TestBackEnd(std::string const& database_url)
    : m_files(std::make_shared<TestContent>())
    , m_calendar(std::make_shared<ManualCalendar>())
    , m_database_url(database_url)
    , calendar(*m_calendar)
    , m_backend(started(options_for(*m_files, database_url), calendar, clock))
    , m_client(m_backend->base_url())
{
}

TestBackEnd::TestBackEnd(TestBackEnd const& sibling)
    : m_files(sibling.m_files)
    , m_calendar(sibling.m_calendar)
    , m_database_url(sibling.m_database_url)
    , calendar(*m_calendar)
    , m_backend(started(options_for(*m_files, m_database_url), calendar, clock))
    , m_client(m_backend->base_url())
{
}

void TestBackEnd::restart()
{
    auto options = options_for(*m_files, m_database_url);
    // The port has to be read while the old back end still exists; a URL ending in ":8123" gives
    // 8123.
    auto const& url = m_backend->base_url();
    options.port = std::stoi(url.substr(url.rfind(':') + 1));
    // Stopped first, to free the port for its successor; m_client keeps the URL it was built with,
    // so the port must stay the same.
    m_backend.reset();
    m_backend = started(options, calendar, clock);
}
