#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vx {

// What a route answers: a status, headers and a body with its type.
class ServerReply {
public:
    using Header = std::pair<std::string, std::string>;

    int status { 200 };
    std::string body;
    std::string content_type;
    std::vector<Header> headers;

    void set_content(std::string content, std::string type);
    void set_header(std::string name, std::string value);
    // This reply closes its connection once sent.
    bool closes() const { return m_closes; }
    void close_after() { m_closes = true; }

private:
    bool m_closes { false };
};

}
