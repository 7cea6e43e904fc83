/*
 * Starts server processes that share one content copy and both key files; the name matters only on
 * PostgreSQL, where it picks the data folder.
 */
#include "TestDeployment.h"

TestDeployment::TestDeployment(std::string const& database)
{
    if (database == "postgresql")
        m_postgres.emplace();
}

std::unique_ptr<ServerProcess> TestDeployment::start(std::string const& name) const
{
    std::vector<std::string> arguments { "--session-key", (m_files.root() / "session.key").string(), "--store-key",
        (m_files.root() / "store.key").string() };
    if (!m_postgres)
        return std::make_unique<ServerProcess>(m_files.content(), m_files.data(), arguments);
    arguments.insert(arguments.end(), { "--database", m_postgres->url() });
    // The name "a" gives "data-a", so processes keep apart only under different names.
    return std::make_unique<ServerProcess>(m_files.content(), m_files.root() / ("data-" + name), arguments);
}
