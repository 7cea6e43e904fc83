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
    // Another process of the same deployment: the sibling's content, data and database and its
    // wall clock, but a clock of its own, started now, as a process started later has.
    explicit TestBackEnd(TestBackEnd const& sibling);

    // Stops the back end and starts it again on the same address, reading the content and the
    // social seed anew; the store keeps everything.
    void restart();

    GameClient& client() { return m_client; }
    std::string const& base_url() const { return m_backend->base_url(); }
    TestContent const& files() const { return *m_files; }

private:
    std::shared_ptr<TestContent> m_files;
    std::shared_ptr<ManualCalendar> m_calendar;
    std::string m_database_url;

public:
    ManualCalendar& calendar;
    vx::ManualClock clock;

private:
    std::unique_ptr<vx::BackEnd> m_backend;
    GameClient m_client;
};
