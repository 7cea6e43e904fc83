/*
 * Gives a request the limit for one attempt, replacing any timeout it had.
 */
#include "platform/net/RetryPolicy.h"

namespace vx {

HttpRequest RetryPolicy::bounded(HttpRequest request)
{
    request.timeout = ATTEMPT_TIMEOUT;
    return request;
}

}
