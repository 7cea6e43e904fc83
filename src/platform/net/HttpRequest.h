#pragma once

#include "platform/codec/FormEncoding.h"
#include "platform/core/Clock.h"

#include <string>
#include <utility>
#include <vector>

namespace vx {

// One part of a multipart/form-data body: a field, or a file when it has a file name.
struct MultipartPart {
    std::string name;
    std::string data;
    std::string file_name;
    std::string content_type;
};

struct HttpRequest {
    enum class Method { Get, Post };

    Method method { Method::Get };
    std::string url;
    // A Post sends its parts as multipart/form-data when it has any, else its form fields as
    // application/x-www-form-urlencoded.
    std::vector<FormField> form;
    std::vector<MultipartPart> parts;
    std::vector<std::pair<std::string, std::string>> headers;
    // The most one attempt may take from start to last byte; zero leaves it to the transport,
    // which then only gives up on a reply that stalls.
    Duration timeout { 0 };

    static HttpRequest get(std::string url);
    static HttpRequest post(std::string url, std::vector<FormField> form);
    static HttpRequest post_multipart(std::string url, std::vector<MultipartPart> parts);
};

}
