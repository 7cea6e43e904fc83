#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// Readers for records built from server JSON: a missing or unusable value gives 0 or
// the empty text, never an error.
class Json {
public:
    // A number (fraction cut toward zero) or a decimal text such as "42" or "-7".
    static std::int64_t integer(nlohmann::json const& value);
    static std::int64_t integer(nlohmann::json const& object, std::string_view key);
    static double number(nlohmann::json const& value);
    static double number(nlohmann::json const& object, std::string_view key);
    // A text as it stands, a number in its decimal form, anything else empty.
    static std::string text(nlohmann::json const& value);
    static std::string text(nlohmann::json const& object, std::string_view key);
    // The member, or nullptr when the object has no such key (or is not an object).
    static nlohmann::json const* find(nlohmann::json const& object, std::string_view key);
    // Status truth of the server envelope: true, a non-zero number or a non-empty text.
    static bool truth(nlohmann::json const& value);
    static bool truth(nlohmann::json const& object, std::string_view key);
    // Parses text; nullopt when it is not valid JSON.
    static std::optional<nlohmann::json> parse(std::string_view text);
};

}
