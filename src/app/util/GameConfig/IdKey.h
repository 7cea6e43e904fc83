#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

// The equipment id that a key names. Only the plain decimal form of an integer counts, so
// "10057" names 10057 while "010057" and " 10057" name no id, as they would be other keys of
// a server object.
class IdKey {
public:
    static std::optional<std::int64_t> parse(std::string_view text);
    // An integral number, or a text as above.
    static std::optional<std::int64_t> of(nlohmann::json const& value);
};
