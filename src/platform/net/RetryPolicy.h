#pragma once

#include "platform/core/Clock.h"
#include "platform/net/HttpRequest.h"

#include <chrono>

namespace vx {

// How long one attempt at the game server may wait for its whole reply. A call is attempted up
// to three times, so a server that accepts and never answers is reported within 30 s instead of
// the several minutes a stall timeout alone allows.
class RetryPolicy {
public:
    static constexpr Duration ATTEMPT_TIMEOUT = std::chrono::seconds(9);

    // The request with its attempt bounded by ATTEMPT_TIMEOUT.
    static HttpRequest bounded(HttpRequest request);
};

}
