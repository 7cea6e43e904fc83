#pragma once

#include "platform/net/HttpTransport.h"

#include <memory>

namespace vx {

// Passes every request on to another transport and knows how many are still on their way, so
// a driver of the app can wait until the network is quiet.
class CountingTransport final : public HttpTransport {
public:
    explicit CountingTransport(HttpTransport& inner);

    void send(HttpRequest request, Completion done) override;
    int pending() const { return *m_pending; }

private:
    HttpTransport& m_inner;
    // Shared with the completions, which may run after this transport is gone.
    std::shared_ptr<int> m_pending;
};

}
