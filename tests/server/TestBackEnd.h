#pragma once

#include "GameClient.h"
#include "ManualCalendar.h"
#include "TestContent.h"

#include "server/BackEnd.h"

#include "platform/core/ManualClock.h"

#include <memory>

// The whole back end in this process on a free loopback port, over a private content copy,
// with a manual calendar and clock, on the data folder's SQLite file or the PostgreSQL database
// a URL names.
class TestBackEnd {
public:
    explicit TestBackEnd(std::string const& database_url = "");

    GameClient& client() { return m_client; }
    std::string const& base_url() const { return m_backend->base_url(); }
    TestContent const& files() const { return m_files; }
    ManualCalendar calendar;
    vx::ManualClock clock;

private:
    TestContent m_files;
    std::unique_ptr<vx::BackEnd> m_backend;
    GameClient m_client;
};
