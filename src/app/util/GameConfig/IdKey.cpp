/*
 * Turns JSON numbers and texts into equipment ids, giving none for whatever is not exactly one
 * integer.
 */
#include "app/util/GameConfig/IdKey.h"

#include <charconv>
#include <cmath>
#include <string>

std::optional<std::int64_t> IdKey::parse(std::string_view text)
{
    std::int64_t id = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // from_chars accepts "007" and "-0"; writing the number back and comparing turns both away.
    if (error != std::errc() || end != text.data() + text.size() || std::to_string(id) != text)
        return std::nullopt;
    return id;
}

std::optional<std::int64_t> IdKey::of(nlohmann::json const& value)
{
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        double number = value.get<double>();
        // The bound keeps the cast within int64, whose maximum is about 9.22e18.
        if (!std::isfinite(number) || std::trunc(number) != number || std::abs(number) >= 9.2e18)
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_string())
        return parse(std::string_view(value.get_ref<std::string const&>()));
    return std::nullopt;
}
