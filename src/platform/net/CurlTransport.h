#pragma once

#include "platform/net/HttpTransport.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vx {

class MainLoop;

// HTTP(S) on libcurl. Requests run on a few worker threads; completions are posted to the main
// loop. Certificates are always verified; addresses UrlPolicy refuses fail without a connection.
class CurlTransport final : public HttpTransport {
public:
    struct Options {
        std::string ca_bundle; // empty: the system's certificate store
        int workers { 4 };
        long connect_timeout_seconds { 20 };
        // A reply that stalls below one byte a second for this long counts as a transport failure;
        // short enough that a server which accepts and never answers is reported within 30 s.
        long stall_timeout_seconds { 20 };
        std::size_t max_reply_bytes { 256u << 20 };
    };

    CurlTransport(MainLoop& loop, Options options);
    explicit CurlTransport(MainLoop& loop);
    ~CurlTransport() override;

    void send(HttpRequest request, Completion done) override;

private:
    struct Job {
        HttpRequest request;
        Completion done;
    };

    void work();
    HttpResult perform(HttpRequest const& request) const;

    MainLoop& m_loop;
    Options m_options;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping { false };
    std::vector<std::thread> m_threads;
};

}
