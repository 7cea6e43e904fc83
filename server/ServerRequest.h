#pragma once

#include "server/ClientAddress.h"
#include "server/MultipartBody.h"

#include "platform/codec/FormEncoding.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vx {

// One request as the routes read it: the method, the percent-decoded path, the query's
// variables, the headers (names compared without case), the body and who sent it.
class ServerRequest {
public:
    using Header = std::pair<std::string, std::string>;

    // target: the request line's path and query; peer: the connection's address, which
    // addresses turns into the client's when a trusted proxy forwards the request.
    ServerRequest(std::string method, std::string const& target, std::vector<Header> headers, std::string body,
        std::string peer, ClientAddress const& addresses);

    std::string const& method() const { return m_method; }
    std::string const& path() const { return m_path; }
    std::string const& body() const { return m_body; }
    // Who the request comes from: the connection's address, or the one a trusted proxy forwards.
    std::string const& client() const { return m_client; }
    // False when the target's percent escapes are broken: nothing of it can be trusted.
    bool well_formed() const { return m_well_formed; }

    bool has_param(std::string const& name) const;
    // The first value of a query variable, empty when absent.
    std::string param(std::string const& name) const;
    // The first value of a header, empty when absent.
    std::string header(std::string const& name) const;
    // Every value of a header, joined with commas as if given once.
    std::string header_list(std::string const& name) const;
    // A part of a multipart/form-data body; none for any other body.
    MultipartBody::Part const* part(std::string const& name) const;

    // What follows the prefix of the route that answers it.
    std::string const& tail() const { return m_tail; }
    void set_tail(std::string tail) { m_tail = std::move(tail); }

private:
    std::string m_method;
    std::string m_path;
    std::vector<FormField> m_query;
    std::vector<Header> m_headers;
    std::string m_body;
    std::string m_client;
    bool m_well_formed { true };
    std::optional<MultipartBody> m_parts;
    std::string m_tail;
};

}
