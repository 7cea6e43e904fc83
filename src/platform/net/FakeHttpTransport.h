#pragma once

#include "platform/net/HttpTransport.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vx {

class MainLoop;

// Test double: answers from a script and records every request. Completions are posted to the
// loop, like a real transport's.
class FakeHttpTransport final : public HttpTransport {
public:
    using Responder = std::function<HttpResult(HttpRequest const&)>;

    explicit FakeHttpTransport(MainLoop& loop);

    void send(HttpRequest request, Completion done) override;

    // Answers queued for one address are used once each, in order; after them the responder
    // for the address, if any, then the default responder, else a transport failure.
    void queue(std::string const& url, HttpResult result);
    void respond(std::string const& url, Responder responder);
    void respond_default(Responder responder);
    // Holds completions until release() instead of posting them.
    void set_held(bool held);
    void release();

    std::vector<HttpRequest> const& requests() const { return m_requests; }
    std::size_t count(std::string const& url) const;

private:
    HttpResult answer(HttpRequest const& request);

    MainLoop& m_loop;
    std::vector<HttpRequest> m_requests;
    std::map<std::string, std::deque<HttpResult>> m_queued;
    std::map<std::string, Responder> m_responders;
    Responder m_default;
    bool m_held { false };
    std::vector<std::function<void()>> m_holding;
};

}
