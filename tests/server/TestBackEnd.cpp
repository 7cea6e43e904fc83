#include "TestBackEnd.h"

static vx::ServerOptions options_for(TestContent const& files)
{
    vx::ServerOptions options;
    options.content = files.content();
    options.data = files.data();
    options.seed = files.content() / "social" / "seed.json";
    return options;
}

static std::unique_ptr<vx::BackEnd> started(
    TestContent const& files, vx::Calendar const& calendar, vx::Clock const& clock)
{
    auto backend = std::make_unique<vx::BackEnd>(options_for(files), calendar, clock);
    backend->start();
    return backend;
}

TestBackEnd::TestBackEnd()
    : m_backend(started(m_files, calendar, clock))
    , m_client(m_backend->base_url())
{
}
