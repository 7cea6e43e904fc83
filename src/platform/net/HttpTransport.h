#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResult.h"

#include <functional>

namespace vx {

// Sends requests; every completion runs later on the main loop, never inside send().
class HttpTransport {
public:
    using Completion = std::function<void(HttpResult)>;

    virtual ~HttpTransport() = default;
    virtual void send(HttpRequest request, Completion done) = 0;
};

}
