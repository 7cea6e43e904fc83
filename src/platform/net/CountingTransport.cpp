/*
 * Wraps each completion so that the count raised before a request is passed on drops again just
 * before the caller's completion runs.
 */
#include "platform/net/CountingTransport.h"

namespace vx {

CountingTransport::CountingTransport(HttpTransport& inner)
    : m_inner(inner)
    , m_pending(std::make_shared<int>(0))
{
}

void CountingTransport::send(HttpRequest request, Completion done)
{
    ++*m_pending;
    m_inner.send(std::move(request), [pending = m_pending, done = std::move(done)](HttpResult result) {
        --*pending;
        if (done)
            done(std::move(result));
    });
}

}
