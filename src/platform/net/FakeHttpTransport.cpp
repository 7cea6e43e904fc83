/*
 * Chooses the answer while send() runs, so a script changed afterwards affects only later
 * requests. The completion then goes to the loop or, while held, into a list that release() posts
 * in the order of sending.
 */
#include "platform/net/FakeHttpTransport.h"

#include "platform/core/MainLoop.h"

#include <algorithm>

namespace vx {

FakeHttpTransport::FakeHttpTransport(MainLoop& loop)
    : m_loop(loop)
{
}

void FakeHttpTransport::send(HttpRequest request, Completion done)
{
    // Recorded as a copy, since the request is still needed to choose the answer.
    m_requests.push_back(request);
    auto completion = [done = std::move(done), result = answer(request)]() mutable { done(std::move(result)); };
    if (m_held)
        m_holding.push_back(std::move(completion));
    else
        m_loop.post(std::move(completion));
}

HttpResult FakeHttpTransport::answer(HttpRequest const& request)
{
    // An address whose answers are used up keeps its empty deque in the map, hence the second test
    // before falling through to the responders.
    if (auto it = m_queued.find(request.url); it != m_queued.end() && !it->second.empty()) {
        auto result = std::move(it->second.front());
        it->second.pop_front();
        return result;
    }
    if (auto it = m_responders.find(request.url); it != m_responders.end())
        return it->second(request);
    if (m_default)
        return m_default(request);
    return HttpResult::failure("no scripted answer for " + request.url);
}

void FakeHttpTransport::queue(std::string const& url, HttpResult result)
{
    m_queued[url].push_back(std::move(result));
}

void FakeHttpTransport::respond(std::string const& url, Responder responder)
{
    m_responders[url] = std::move(responder);
}

void FakeHttpTransport::respond_default(Responder responder)
{
    m_default = std::move(responder);
}

void FakeHttpTransport::set_held(bool held)
{
    m_held = held;
}

// Leaves the held flag as it is, so later requests are still collected; likewise, set_held(false)
// alone does not post what is already waiting.
void FakeHttpTransport::release()
{
    auto holding = std::move(m_holding);
    m_holding.clear();
    for (auto& completion : holding)
        m_loop.post(std::move(completion));
}

std::size_t FakeHttpTransport::count(std::string const& url) const
{
    return static_cast<std::size_t>(
        std::count_if(m_requests.begin(), m_requests.end(), [&](auto const& r) { return r.url == url; }));
}

}
