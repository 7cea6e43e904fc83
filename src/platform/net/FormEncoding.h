#pragma once

#include "platform/net/HttpRequest.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// application/x-www-form-urlencoded, UTF-8. Everything but unreserved characters is
// percent-encoded, so "+", "/" and "=" of Base64 text come back exactly as sent.
class FormEncoding {
public:
    static std::string encode(std::vector<FormField> const& fields);
    static std::string escape(std::string_view text);
    // nullopt for a broken percent escape.
    static std::optional<std::vector<FormField>> decode(std::string_view body);
};

}
