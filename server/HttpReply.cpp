/*
 * Setting content replaces body and type, while setting a header appends, keeping repeated names.
 */
#include "server/HttpReply.h"

namespace vx {

void HttpReply::set_content(std::string content, std::string type)
{
    body = std::move(content);
    content_type = std::move(type);
}

void HttpReply::set_header(std::string name, std::string value)
{
    headers.emplace_back(std::move(name), std::move(value));
}

}
