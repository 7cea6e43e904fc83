#pragma once

#include "ServerProcess.h"
#include "TestContent.h"
#include "TestPostgres.h"

#include <memory>
#include <optional>
#include <string>

// Real server processes on one database and one session key, over a private content copy:
// "sqlite" shares the data folder's file, "postgresql" a fresh database, each process then
// keeping a data folder of its own.
class TestDeployment {
public:
    explicit TestDeployment(std::string const& database);

    std::unique_ptr<ServerProcess> start(std::string const& name) const;
    TestContent const& files() const { return m_files; }

private:
    TestContent m_files;
    std::optional<TestPostgres> m_postgres;
};
