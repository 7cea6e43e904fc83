/*
 * A reply counts as replied whatever its status, even 404; a failure keeps status 0 and an empty
 * body.
 */
#include "platform/net/HttpResult.h"

namespace vx {

HttpResult HttpResult::reply(int status, std::string body)
{
    HttpResult result;
    result.replied = true;
    result.status = status;
    result.body = std::move(body);
    return result;
}

HttpResult HttpResult::failure(std::string error)
{
    HttpResult result;
    result.error = std::move(error);
    return result;
}

}
