/*
 * Moves content, type and headers into a reply; a repeated header name adds another entry.
 */
#include "server/ServerReply.h"

namespace vx {

void ServerReply::set_content(std::string content, std::string type)
{
    body = std::move(content);
    content_type = std::move(type);
}

void ServerReply::set_header(std::string name, std::string value)
{
    headers.emplace_back(std::move(name), std::move(value));
}

}
