#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// One form variable; a list is sent as several fields of the same name, in list order.
struct FormField {
    std::string name;
    std::string value;
    bool operator==(FormField const&) const = default;
};

// application/x-www-form-urlencoded, UTF-8. Everything but unreserved characters is
// percent-encoded, so "+", "/" and "=" of Base64 text come back exactly as sent.
class FormEncoding {
public:
    static std::string encode(std::vector<FormField> const& fields);
    static std::string escape(std::string_view text);
    // nullopt for a broken percent escape.
    static std::optional<std::vector<FormField>> decode(std::string_view body);
    // A URL path's percent escapes undone ("+" stays itself); nullopt for a broken escape.
    static std::optional<std::string> decode_path(std::string_view path);
};

}
