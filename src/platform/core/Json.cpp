/*
 * Reads loosely typed JSON, where a number may arrive as a string. The keyed readers fetch a
 * member and pass it to the reader for a single value; a missing key or a non-object becomes a
 * shared null, which falls through to 0, empty text or false. A caller that must tell a missing
 * key from a default uses find.
 */
#include "platform/core/Json.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vx {

// One static value, so member can return a reference that stays valid.
static nlohmann::json const& null_json()
{
    static nlohmann::json const null_value;
    return null_value;
}

static nlohmann::json const& member(nlohmann::json const& object, std::string_view key)
{
    auto const* found = Json::find(object, key);
    return found ? *found : null_json();
}

// The pointer leads into object and lasts only as long as that member does.
nlohmann::json const* Json::find(nlohmann::json const& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

static std::int64_t clamp_to_integer(double value)
{
    // from_chars accepts "inf" and "nan", so text can bring these in too.
    if (!std::isfinite(value))
        return 0;
    // Just under the largest 64-bit value, about 9.223e18, because casting a double beyond the
    // range is undefined. Values past it become 0, not the nearest end.
    constexpr double limit = 9.2e18;
    if (value >= limit || value <= -limit)
        return 0;
    // Drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<std::int64_t>(value);
}

std::int64_t Json::integer(nlohmann::json const& value)
{
    // Integers skip the route through double, which is exact only up to 2^53.
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number())
        return clamp_to_integer(value.get<double>());
    if (value.is_string()) {
        auto const& text = value.get_ref<std::string const&>();
        double parsed = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The whole string must be a number: "12.9" gives 12, but "12px" and "" give 0.
        if (error != std::errc() || end != text.data() + text.size())
            return 0;
        return clamp_to_integer(parsed);
    }
    return 0;
}

std::int64_t Json::integer(nlohmann::json const& object, std::string_view key)
{
    return integer(member(object, key));
}

double Json::number(nlohmann::json const& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        auto const& text = value.get_ref<std::string const&>();
        double parsed = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        if (error == std::errc() && end == text.data() + text.size())
            return parsed;
    }
    return 0;
}

double Json::number(nlohmann::json const& object, std::string_view key)
{
    return number(member(object, key));
}

std::string Json::text(nlohmann::json const& value)
{
    if (value.is_string())
        return value.get<std::string>();
    // Numbers are written as JSON text, so 5 gives "5"; booleans, null, arrays and objects give an
    // empty string.
    if (value.is_number())
        return value.dump();
    return {};
}

std::string Json::text(nlohmann::json const& object, std::string_view key)
{
    return text(member(object, key));
}

bool Json::truth(nlohmann::json const& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    // Only emptiness counts, so "0" and "false" are both true.
    if (value.is_string())
        return !value.get_ref<std::string const&>().empty();
    return false;
}

bool Json::truth(nlohmann::json const& object, std::string_view key)
{
    return truth(member(object, key));
}

std::optional<nlohmann::json> Json::parse(std::string_view text)
{
    // The last argument turns exceptions off; bad input then comes back as a discarded value.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

}
