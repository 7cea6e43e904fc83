#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vx {

// One form variable; a list is sent as several fields of the same name, in list order.
struct FormField {
    std::string name;
    std::string value;
    bool operator==(FormField const&) const = default;
};

struct HttpRequest {
    enum class Method { Get, Post };

    Method method { Method::Get };
    std::string url;
    // Sent as application/x-www-form-urlencoded when the method is Post.
    std::vector<FormField> form;
    std::vector<std::pair<std::string, std::string>> headers;

    static HttpRequest get(std::string url);
    static HttpRequest post(std::string url, std::vector<FormField> form);
};

}
