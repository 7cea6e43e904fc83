/*
 * Takes a raw request apart once, in the constructor, so that the accessors only look things up.
 * The target is split at its first question mark and both halves are decoded, the client is worked
 * out from the peer and the forwarding headers, and a multipart body is parsed into parts.
 */
#include "server/ServerRequest.h"

#include <algorithm>
#include <cctype>

namespace vx {

static bool same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// header_list reads m_headers while m_client is being set, so m_headers must stay declared before
// m_client in the class.
ServerRequest::ServerRequest(std::string method, std::string const& target, std::vector<Header> headers,
    std::string body, std::string peer, ClientAddress const& addresses)
    : m_method(std::move(method))
    , m_headers(std::move(headers))
    , m_body(std::move(body))
    , m_client(addresses.of(peer, header_list("X-Forwarded-For")))
{
    auto question = target.find('?');
    // Without a question mark the position is npos, and substr then takes the whole target.
    auto path = FormEncoding::decode_path(std::string_view(target).substr(0, question));
    auto query = question == std::string::npos ? std::optional(std::vector<FormField>())
                                               : FormEncoding::decode(std::string_view(target).substr(question + 1));
    // Path and query stand or fall together: a broken escape in either one leaves both empty.
    m_well_formed = path && query;
    if (m_well_formed) {
        m_path = std::move(*path);
        m_query = std::move(*query);
    }
    auto type = header("Content-Type");
    if (type.starts_with("multipart/"))
        m_parts = MultipartBody::parse(type, m_body);
}

bool ServerRequest::has_param(std::string const& name) const
{
    return std::any_of(m_query.begin(), m_query.end(), [&](FormField const& field) { return field.name == name; });
}

std::string ServerRequest::param(std::string const& name) const
{
    auto it = std::find_if(m_query.begin(), m_query.end(), [&](FormField const& field) { return field.name == name; });
    return it == m_query.end() ? std::string() : it->value;
}

std::string ServerRequest::header(std::string const& name) const
{
    auto it = std::find_if(
        m_headers.begin(), m_headers.end(), [&](Header const& header) { return same_name(header.first, name); });
    return it == m_headers.end() ? std::string() : it->second;
}

std::string ServerRequest::header_list(std::string const& name) const
{
    std::string joined;
    for (auto const& [key, value] : m_headers) {
        // Header order is kept: values "a" and then "b" give "a,b".
        if (same_name(key, name))
            joined += (joined.empty() ? "" : ",") + value;
    }
    return joined;
}

MultipartBody::Part const* ServerRequest::part(std::string const& name) const
{
    return m_parts ? m_parts->find(name) : nullptr;
}

}
