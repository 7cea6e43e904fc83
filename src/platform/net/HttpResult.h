#pragma once

#include <string>

namespace vx {

// What came back for one request: a reply with its status code and body, or, when no reply
// could be had, the transport's error.
struct HttpResult {
    bool replied { false };
    int status { 0 };
    std::string body;
    std::string error;

    bool ok() const { return replied && status >= 200 && status < 300; }

    static HttpResult reply(int status, std::string body);
    static HttpResult failure(std::string error);
};

}
